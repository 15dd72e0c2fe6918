# Inputs for the tests that nobody here wrote by hand: pictures written by ImageMagick, and the
# tests' copy of Wine's own programs is found in the prefix at run time.
set(TEST_DATA_DIR ${CMAKE_BINARY_DIR}/tests/testdata)
file(MAKE_DIRECTORY ${TEST_DATA_DIR})
find_program(MAGICK_CONVERT convert REQUIRED)

set(test_data_files
  ${TEST_DATA_DIR}/rose.jpg
  ${TEST_DATA_DIR}/gradient.ico
  ${TEST_DATA_DIR}/logo.bmp
  ${TEST_DATA_DIR}/grey.jpg)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/rose.jpg
  COMMAND ${MAGICK_CONVERT} rose: -resize 160x120! -quality 85 ${TEST_DATA_DIR}/rose.jpg)
# An icon with two sizes: 16 and 32 pixels, both 32 bits per pixel.
add_custom_command(OUTPUT ${TEST_DATA_DIR}/gradient.ico
  COMMAND ${MAGICK_CONVERT} -size 32x32 gradient:red-blue -define icon:auto-resize=32,16
          ${TEST_DATA_DIR}/gradient.ico)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/logo.bmp
  COMMAND ${MAGICK_CONVERT} logo: -resize 64x48! -type truecolor BMP3:${TEST_DATA_DIR}/logo.bmp)
# A one-channel JPEG: grey pictures decode through another colour path than colour ones.
add_custom_command(OUTPUT ${TEST_DATA_DIR}/grey.jpg
  COMMAND ${MAGICK_CONVERT} rose: -resize 80x60! -colorspace Gray -type Grayscale -quality 85
          ${TEST_DATA_DIR}/grey.jpg)
# Tile textures: a key-coloured picture with one opaque block (a shaped tile), a plain face, a
# hover face of another size, and a task strip texture whose ends differ from its middle.
list(APPEND test_data_files ${TEST_DATA_DIR}/tile_shape.bmp ${TEST_DATA_DIR}/tile_face.bmp
  ${TEST_DATA_DIR}/tile_hover.bmp ${TEST_DATA_DIR}/tile_task.bmp)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/tile_shape.bmp
  COMMAND ${MAGICK_CONVERT} -size 40x30 "xc:#FF00FF" -fill "#2040C0" -draw "rectangle 5,5 30,20"
          -type truecolor BMP3:${TEST_DATA_DIR}/tile_shape.bmp
  VERBATIM)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/tile_face.bmp
  COMMAND ${MAGICK_CONVERT} -size 80x80 "xc:#406080" -type truecolor BMP3:${TEST_DATA_DIR}/tile_face.bmp
  VERBATIM)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/tile_hover.bmp
  COMMAND ${MAGICK_CONVERT} -size 90x70 "xc:#00A000" -type truecolor BMP3:${TEST_DATA_DIR}/tile_hover.bmp
  VERBATIM)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/tile_task.bmp
  COMMAND ${MAGICK_CONVERT} -size 120x24 "xc:#808080" -fill "#FF0000" -draw "rectangle 0,0 9,23"
          -fill "#0000FF" -draw "rectangle 110,0 119,23" -type truecolor BMP3:${TEST_DATA_DIR}/tile_task.bmp
  VERBATIM)
# An animated hover picture: two full frames of 32 x 32, a tenth of a second each, looping; and
# one whose first frame has a transparent hole, so that what is under it shows through.
list(APPEND test_data_files ${TEST_DATA_DIR}/anim.gif ${TEST_DATA_DIR}/anim_hole.gif)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/anim.gif
  COMMAND ${MAGICK_CONVERT} -delay 10 -size 32x32 xc:red xc:blue -loop 0 ${TEST_DATA_DIR}/anim.gif
  VERBATIM)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/anim_hole.gif
  COMMAND ${MAGICK_CONVERT} -delay 10 ( -size 20x20 xc:red -alpha set -region 8x8+6+6 -alpha transparent
          +region ) -size 20x20 xc:lime -loop 0 ${TEST_DATA_DIR}/anim_hole.gif
  VERBATIM)
# Theme archives written by Info-ZIP's zip: a theme as an export writes it (bare names, level 3),
# the same under a name with several dots, and one whose entries carry folders. The theme's text
# files stay beside them so that the tests can compare what an install writes.
find_program(ZIP_TOOL zip REQUIRED)
set(BLUE_SOURCE_DIR ${TEST_DATA_DIR}/blue-source)
file(WRITE ${BLUE_SOURCE_DIR}/TQAPPS.INI "# TILESCAPE Tiles\r\n# Blue\r\n# DO NOT EDIT !\r\n\r\n[0]\r\nname = Blue\r\n")
file(WRITE ${BLUE_SOURCE_DIR}/theme.ini "[theme]\r\nauthor = Blue author\r\nwallpaper = rose.jpg\r\n")
set(blue_files ${BLUE_SOURCE_DIR}/TQAPPS.INI ${BLUE_SOURCE_DIR}/theme.ini ${TEST_DATA_DIR}/logo.bmp
  ${TEST_DATA_DIR}/rose.jpg)
list(APPEND test_data_files ${TEST_DATA_DIR}/Blue.tlx ${TEST_DATA_DIR}/Blue.dark.tlx
  ${TEST_DATA_DIR}/Nested_tlx.zip ${TEST_DATA_DIR}/BadDefaults.tlx)
# The same theme with tile defaults that cannot be read.
set(BAD_DEFAULTS_SOURCE_DIR ${TEST_DATA_DIR}/bad-defaults-source)
file(WRITE ${BAD_DEFAULTS_SOURCE_DIR}/TQDEF.INI "DefBord =1\r\nDefCol= 1,x,3\r\n")
add_custom_command(OUTPUT ${TEST_DATA_DIR}/BadDefaults.tlx
  COMMAND ${CMAKE_COMMAND} -E rm -f ${TEST_DATA_DIR}/BadDefaults.tlx
  COMMAND ${ZIP_TOOL} -q -j -3 -X ${TEST_DATA_DIR}/BadDefaults.tlx ${blue_files} ${BAD_DEFAULTS_SOURCE_DIR}/TQDEF.INI
  DEPENDS ${blue_files})
foreach(archive Blue.tlx Blue.dark.tlx)
  add_custom_command(OUTPUT ${TEST_DATA_DIR}/${archive}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${TEST_DATA_DIR}/${archive}
    COMMAND ${ZIP_TOOL} -q -j -3 -X ${TEST_DATA_DIR}/${archive} ${blue_files}
    DEPENDS ${blue_files})
endforeach()
# Nested/TQAPPS.INI, Nested/pics/logo.bmp and the folder entries themselves.
set(NESTED_SOURCE_DIR ${CMAKE_BINARY_DIR}/tests/nested-source)
file(MAKE_DIRECTORY ${NESTED_SOURCE_DIR})
add_custom_command(OUTPUT ${TEST_DATA_DIR}/Nested_tlx.zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${NESTED_SOURCE_DIR}/Nested ${TEST_DATA_DIR}/Nested_tlx.zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${NESTED_SOURCE_DIR}/Nested/pics
  COMMAND ${CMAKE_COMMAND} -E copy ${BLUE_SOURCE_DIR}/TQAPPS.INI ${NESTED_SOURCE_DIR}/Nested/
  COMMAND ${CMAKE_COMMAND} -E copy ${TEST_DATA_DIR}/logo.bmp ${NESTED_SOURCE_DIR}/Nested/pics/
  COMMAND ${ZIP_TOOL} -q -r -3 -X ${TEST_DATA_DIR}/Nested_tlx.zip Nested
  WORKING_DIRECTORY ${NESTED_SOURCE_DIR}
  DEPENDS ${BLUE_SOURCE_DIR}/TQAPPS.INI ${TEST_DATA_DIR}/logo.bmp)
# The bundled theme as one archive under another name, zipped by Info-ZIP from the assembled
# program folder: a theme load that brings back every tile of the bundled theme.
list(APPEND test_data_files ${TEST_DATA_DIR}/Night.tlx)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/Night.tlx
  COMMAND ${CMAKE_COMMAND} -E rm -f ${TEST_DATA_DIR}/Night.tlx
  COMMAND ${ZIP_TOOL} -q -r -j -3 -X ${TEST_DATA_DIR}/Night.tlx ${DIST_DIR}/Themes/Default
  DEPENDS ${CMAKE_BINARY_DIR}/assets/assembled.stamp)
add_custom_target(test_data DEPENDS ${test_data_files})
# The bundled tile list as Notepad saves "Unicode" (UTF-16 little endian) and "Unicode big endian"
# text, each with its byte-order mark, made by iconv.
find_program(ICONV_TOOL iconv REQUIRED)
set(shipped_tile_list ${PROJECT_SOURCE_DIR}/assets/themes/Default/TQAPPS.INI)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/tqapps-utf16le.ini ${TEST_DATA_DIR}/tqapps-utf16be.ini
  COMMAND sh -c "${ICONV_TOOL} -f UTF-8 -t UTF-16LE \"$0\" | { printf '\\377\\376'; cat; } > \"$1\" && ${ICONV_TOOL} -f UTF-8 -t UTF-16BE \"$0\" | { printf '\\376\\377'; cat; } > \"$2\""
          ${shipped_tile_list} ${TEST_DATA_DIR}/tqapps-utf16le.ini ${TEST_DATA_DIR}/tqapps-utf16be.ini
  DEPENDS ${shipped_tile_list}
  VERBATIM)
add_custom_target(test_data_utf16 DEPENDS ${TEST_DATA_DIR}/tqapps-utf16le.ini ${TEST_DATA_DIR}/tqapps-utf16be.ini)
add_dependencies(test_data test_data_utf16)
# The bundled taskbar settings the same way, as Notepad saves "Unicode" text.
set(shipped_taskbar ${PROJECT_SOURCE_DIR}/assets/themes/Default/TASKBAR.INI)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/taskbar-utf16le.ini
  COMMAND sh -c "${ICONV_TOOL} -f UTF-8 -t UTF-16LE \"$0\" | { printf '\\377\\376'; cat; } > \"$1\""
          ${shipped_taskbar} ${TEST_DATA_DIR}/taskbar-utf16le.ini
  DEPENDS ${shipped_taskbar}
  VERBATIM)
add_custom_target(test_data_taskbar_utf16 DEPENDS ${TEST_DATA_DIR}/taskbar-utf16le.ini)
add_dependencies(test_data test_data_taskbar_utf16)
# A theme folder whose subfolder "out" is a link to the test data folder, outside the theme, and
# whose "alias" is a link to its own "pics" subfolder.
set(LINKED_THEME_DIR ${TEST_DATA_DIR}/linked-theme)
add_custom_command(OUTPUT ${LINKED_THEME_DIR}/pics/logo.bmp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LINKED_THEME_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LINKED_THEME_DIR}/pics
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${TEST_DATA_DIR} ${LINKED_THEME_DIR}/out
  COMMAND ${CMAKE_COMMAND} -E create_symlink pics ${LINKED_THEME_DIR}/alias
  COMMAND ${CMAKE_COMMAND} -E copy ${TEST_DATA_DIR}/logo.bmp ${LINKED_THEME_DIR}/pics/logo.bmp
  DEPENDS ${TEST_DATA_DIR}/logo.bmp)
add_custom_target(test_data_linked_theme DEPENDS ${LINKED_THEME_DIR}/pics/logo.bmp)
add_dependencies(test_data test_data_linked_theme)
# The same picture in every kind of .bmp file ImageMagick writes: 1, 4 and 8 bits with a colour
# table, 8 bits run-length coded, the OS/2 core header, 16 bits with bit fields and 32 bits with
# alpha (version 5 headers).
set(BMP_KINDS_DIR ${TEST_DATA_DIR}/bmp-kinds)
set(bmp_kinds mono.bmp 16colours.bmp 256colours.bmp rle8.bmp os2.bmp rgb565.bmp alpha32.bmp)
list(TRANSFORM bmp_kinds PREPEND ${BMP_KINDS_DIR}/ OUTPUT_VARIABLE bmp_kind_files)
add_custom_command(OUTPUT ${bmp_kind_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BMP_KINDS_DIR}
  COMMAND ${MAGICK_CONVERT} logo: -resize 64x48! -monochrome BMP3:${BMP_KINDS_DIR}/mono.bmp
  COMMAND ${MAGICK_CONVERT} logo: -resize 64x48! -colors 16 -type palette BMP3:${BMP_KINDS_DIR}/16colours.bmp
  COMMAND ${MAGICK_CONVERT} logo: -resize 64x48! -colors 200 -type palette -compress None
          BMP3:${BMP_KINDS_DIR}/256colours.bmp
  COMMAND ${MAGICK_CONVERT} logo: -resize 64x48! -colors 200 -type palette -compress RLE
          BMP3:${BMP_KINDS_DIR}/rle8.bmp
  COMMAND ${MAGICK_CONVERT} logo: -resize 64x48! -type truecolor BMP2:${BMP_KINDS_DIR}/os2.bmp
  COMMAND ${MAGICK_CONVERT} logo: -resize 64x48! -define bmp:subtype=RGB565 BMP:${BMP_KINDS_DIR}/rgb565.bmp
  COMMAND ${MAGICK_CONVERT} logo: -resize 64x48! -alpha set BMP:${BMP_KINDS_DIR}/alpha32.bmp
  VERBATIM)
add_custom_target(test_data_bmp_kinds DEPENDS ${bmp_kind_files})
add_dependencies(test_data test_data_bmp_kinds)
# Damaged pictures: logo.bmp cut to a third and whole with a header that claims 30000 x 30000
# pixels, and a theme archive made by zip whose tiles use them as textures and hover textures.
set(DAMAGED_SOURCE_DIR ${TEST_DATA_DIR}/damaged-source)
file(WRITE ${DAMAGED_SOURCE_DIR}/TQAPPS.INI
  "# TILESCAPE Apps List\r\n# test\r\n# DO NOT EDIT !\r\n\r\n[Theme]\r\nresolX= 1024\r\nresolY= 768\r\n\r\n"
  "[MainBtn]\r\ncaption = Main\r\nPos =10,10\r\ntexture = cut.bmp\r\nHoverBMP = huge.bmp\r\n\r\n"
  "[App0]\r\nnumbtn = 1\r\nstick2 = -1\r\nstick2dock = 0\r\nposbtn = 300,300\r\ncaption = Tile\r\n"
  "showcap = 1\r\nicosize = 32\r\ntexture = huge.bmp\r\nHoverBMP = cut.bmp\r\n")
add_custom_command(OUTPUT ${DAMAGED_SOURCE_DIR}/cut.bmp ${DAMAGED_SOURCE_DIR}/huge.bmp
  COMMAND sh -c "head -c 3090 \"$0\" > \"$1/cut.bmp\" && { head -c 18 \"$0\"; printf '\\060\\165\\000\\000\\060\\165\\000\\000'; tail -c +27 \"$0\"; } > \"$1/huge.bmp\""
          ${TEST_DATA_DIR}/logo.bmp ${DAMAGED_SOURCE_DIR}
  DEPENDS ${TEST_DATA_DIR}/logo.bmp
  VERBATIM)
set(damaged_files ${DAMAGED_SOURCE_DIR}/TQAPPS.INI ${DAMAGED_SOURCE_DIR}/cut.bmp ${DAMAGED_SOURCE_DIR}/huge.bmp)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/Damaged.tlx
  COMMAND ${CMAKE_COMMAND} -E rm -f ${TEST_DATA_DIR}/Damaged.tlx
  COMMAND ${ZIP_TOOL} -q -j -3 -X ${TEST_DATA_DIR}/Damaged.tlx ${damaged_files}
  DEPENDS ${damaged_files})
add_custom_target(test_data_damaged DEPENDS ${TEST_DATA_DIR}/Damaged.tlx)
add_dependencies(test_data test_data_damaged)
# A real TrueType font under a face name nothing else has (DejaVu Sans renamed), for the tests that
# install fonts; scripts/bootstrap installs the font and Debian's fontTools.
set(TEST_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
add_custom_command(OUTPUT ${TEST_DATA_DIR}/test_font.ttf
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/make_test_font.py ${TEST_FONT_SOURCE}
          ${TEST_DATA_DIR}/test_font.ttf "Tilescape Test Sans"
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/make_test_font.py ${TEST_FONT_SOURCE})
add_custom_target(test_data_font DEPENDS ${TEST_DATA_DIR}/test_font.ttf)
add_dependencies(test_data test_data_font)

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
  ${TEST_DATA_DIR}/Nested_tlx.zip)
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

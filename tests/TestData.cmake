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
add_custom_target(test_data DEPENDS ${test_data_files})

# Puts the Default theme, the Template folder and Tilescape.ini into the program folder, then checks
# them (check-theme.cmake). Run as: cmake -DASSETS=... -DPICTURES=... -DDIST=... -DCONVERT=... -P
#
# The theme and template folders are replaced whole: the program writes per-width copies beside
# its files (TQAPPS.1024 and so on) and would prefer a stale copy to a new TQAPPS.INI.
cmake_minimum_required(VERSION 3.20)

foreach(var ASSETS PICTURES DIST CONVERT)
  if(NOT ${var})
    message(FATAL_ERROR "assemble-theme: ${var} is not set")
  endif()
endforeach()

# Copies a settings file, giving every line a CR LF end. The sources keep plain LF ends and only
# ASCII, so that editing them cannot slip a stray CR or another encoding into the shipped files.
function(copy_settings_file source target)
  file(READ "${source}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
  if(bytes MATCHES "(^| )0d ")
    message(FATAL_ERROR "${source}: carriage return in the source; keep plain line ends there")
  endif()
  file(READ "${source}" text)
  if(NOT text MATCHES "\n$")
    message(FATAL_ERROR "${source}: the last line has no line end")
  endif()
  string(REGEX MATCH "[^\t\n -~]" foreign "${text}")
  if(foreign)
    message(FATAL_ERROR "${source}: only printable ASCII belongs in a settings file")
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${target}" "${text}")
endfunction()

set(theme "${DIST}/Themes/Default")
set(template "${DIST}/Template")
file(REMOVE_RECURSE "${theme}" "${template}")
file(MAKE_DIRECTORY "${theme}" "${template}")

file(GLOB sources "${ASSETS}/themes/Default/*")
foreach(source IN LISTS sources)
  get_filename_component(name "${source}" NAME)
  copy_settings_file("${source}" "${theme}/${name}")
endforeach()
file(GLOB drawn "${PICTURES}/*.bmp" "${PICTURES}/*.ico")
file(COPY ${drawn} DESTINATION "${theme}")

file(GLOB sources "${ASSETS}/template/*")
foreach(source IN LISTS sources)
  get_filename_component(name "${source}" NAME)
  copy_settings_file("${source}" "${template}/${name}")
endforeach()

copy_settings_file("${ASSETS}/Tilescape.ini" "${DIST}/Tilescape.ini")
copy_settings_file("${ASSETS}/TlXAppExt.ini" "${DIST}/TlXAppExt.ini")

include("${CMAKE_CURRENT_LIST_DIR}/check-theme.cmake")
check_program_folder("${DIST}")

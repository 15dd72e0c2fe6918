# Fails when a program or library in the program folder (or a plug-in in its plugins\ folder, which
# finds the program folder's DLLs) imports a DLL that is neither in that folder nor part of every
# Windows 10: the program has to start on a clean Windows, where Wine's extra DLLs are not around.
#
#   cmake -DDIST=<program folder> -DOBJDUMP=<x86_64-w64-mingw32-objdump> -P check-dist-imports.cmake
cmake_minimum_required(VERSION 3.20)
set(windows_dlls
  kernel32 kernelbase user32 gdi32 gdiplus advapi32 shell32 ole32 oleaut32 comctl32 comdlg32 shlwapi
  winmm wininet msimg32 uxtheme version psapi powrprof ws2_32 imm32 msvcrt ucrtbase ntdll rpcrt4
  crypt32 userenv setupapi dwmapi mpr winspool.drv secur32 wtsapi32 netapi32 iphlpapi dbghelp
  bcrypt wintrust shcore propsys urlmon)

file(GLOB binaries "${DIST}/*.exe" "${DIST}/*.dll" "${DIST}/*.EXE" "${DIST}/*.DLL"
  "${DIST}/plugins/*.dll" "${DIST}/plugins/*.DLL")
file(GLOB shipped RELATIVE "${DIST}" "${DIST}/*.dll" "${DIST}/*.DLL")
string(TOLOWER "${shipped}" shipped)

set(missing "")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND "${OBJDUMP}" -p "${binary}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} could not read ${binary}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${dump}")
  foreach(entry IN LISTS names)
    string(REGEX REPLACE "^DLL Name: " "" dll "${entry}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll)
    string(REGEX REPLACE "\\.dll$" "" stem "${dll}")
    if(dll IN_LIST shipped OR stem IN_LIST windows_dlls OR dll IN_LIST windows_dlls
       OR dll MATCHES "^api-ms-win-" OR dll MATCHES "^ext-ms-win-")
      continue()
    endif()
    get_filename_component(name "${binary}" NAME)
    list(APPEND missing "${name} imports ${dll}")
  endforeach()
endforeach()

if(missing)
  list(JOIN missing "\n  " lines)
  message(FATAL_ERROR "DLLs that are neither in ${DIST} nor part of Windows:\n  ${lines}")
endif()
list(LENGTH binaries count)
if(count EQUAL 0)
  message(FATAL_ERROR "No program or library in ${DIST} to check")
endif()
message(STATUS "Imports of the ${count} programs and libraries in ${DIST}: all shipped or part of Windows")

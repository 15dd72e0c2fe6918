# Imported targets for the libraries the program links: libjpeg and minizip from our cache prefix,
# zlib (static) from Debian's mingw-w64 package, stb from Debian's header package.
add_library(deps_jpeg STATIC IMPORTED GLOBAL)
set_target_properties(deps_jpeg PROPERTIES
  IMPORTED_LOCATION "${TILESCAPE_DEPS}/lib/libjpeg.a"
  INTERFACE_INCLUDE_DIRECTORIES "${TILESCAPE_DEPS}/include")

# zlib is linked in: its DLL is not part of Windows, and the program folder ships none.
find_library(TILESCAPE_ZLIB_STATIC NAMES libz.a REQUIRED)
find_path(TILESCAPE_ZLIB_INCLUDE zlib.h REQUIRED)
add_library(deps_zlib STATIC IMPORTED GLOBAL)
set_target_properties(deps_zlib PROPERTIES
  IMPORTED_LOCATION "${TILESCAPE_ZLIB_STATIC}"
  INTERFACE_INCLUDE_DIRECTORIES "${TILESCAPE_ZLIB_INCLUDE}")
add_library(deps_minizip STATIC IMPORTED GLOBAL)
set_target_properties(deps_minizip PROPERTIES
  IMPORTED_LOCATION "${TILESCAPE_DEPS}/lib/libminizip.a"
  INTERFACE_INCLUDE_DIRECTORIES "${TILESCAPE_DEPS}/include/minizip"
  INTERFACE_LINK_LIBRARIES deps_zlib)

# stb lives outside the cross root, so the header folder is named directly.
add_library(deps_stb INTERFACE IMPORTED GLOBAL)
set_target_properties(deps_stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "/usr/include/stb")

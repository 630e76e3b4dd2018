# LZO: Debian's liblzo2-dev natively; for the mingw targets the static library
# that scripts/build-lzo-mingw.sh builds from Debian's lzo2 source package.
if(CMAKE_CROSSCOMPILING)
  set(LZO_PREFIX ${CMAKE_SOURCE_DIR}/.deps/lzo)
  set(LZO_LIBRARY ${LZO_PREFIX}/${DUSKRUN_TARGET_ARCH}/liblzo2.a)
  if(NOT EXISTS ${LZO_LIBRARY})
    message(FATAL_ERROR "Missing ${LZO_LIBRARY}: run scripts/setup.sh first")
  endif()
  add_library(lzo2 STATIC IMPORTED GLOBAL)
  set_target_properties(lzo2 PROPERTIES IMPORTED_LOCATION ${LZO_LIBRARY}
                                        INTERFACE_INCLUDE_DIRECTORIES ${LZO_PREFIX}/include)
else()
  find_path(LZO_INCLUDE_DIR lzo/lzo1x.h REQUIRED)
  find_library(LZO_LIBRARY NAMES lzo2 REQUIRED)
  add_library(lzo2 UNKNOWN IMPORTED GLOBAL)
  set_target_properties(lzo2 PROPERTIES IMPORTED_LOCATION ${LZO_LIBRARY}
                                        INTERFACE_INCLUDE_DIRECTORIES ${LZO_INCLUDE_DIR})
endif()

# GoogleTest from the installed sources, the same way for all three targets.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

if(NOT CMAKE_CROSSCOMPILING)
  find_package(benchmark REQUIRED)
endif()

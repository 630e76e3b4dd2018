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

# GoogleTest. Natively Debian's libgtest-dev and libgmock-dev, through their
# CMake package. Debian ships no GoogleTest built for mingw, so the Windows
# builds compile it from the sources of Debian's googletest package; another
# source tree can be named with DUSKRUN_GOOGLETEST_SOURCE_DIR.
if(CMAKE_CROSSCOMPILING)
  set(DUSKRUN_GOOGLETEST_SOURCE_DIR /usr/src/googletest
      CACHE PATH "GoogleTest sources compiled for the Windows targets (Debian's googletest package)")
  if(NOT EXISTS ${DUSKRUN_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in DUSKRUN_GOOGLETEST_SOURCE_DIR (${DUSKRUN_GOOGLETEST_SOURCE_DIR}): "
                        "run scripts/setup.sh, or set the variable to a GoogleTest source tree")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${DUSKRUN_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest CONFIG REQUIRED)
  if(NOT TARGET GTest::gmock)
    message(FATAL_ERROR "GoogleTest was found without GoogleMock: install libgmock-dev (scripts/setup.sh --native)")
  endif()
endif()

# Google Benchmark: needed only for the benchmarks in bench/, which are built
# natively (not with the sanitizers) when it is installed, or on request.
set(duskrun_benchmarks_default OFF)
if(NOT CMAKE_CROSSCOMPILING AND NOT DUSKRUN_SANITIZE)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    set(duskrun_benchmarks_default ON)
  endif()
endif()
option(DUSKRUN_BUILD_BENCHMARKS "Build the Google Benchmark programs in bench/" ${duskrun_benchmarks_default})
if(DUSKRUN_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

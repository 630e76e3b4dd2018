# Compiler cache: every compile goes through Debian's ccache when it is
# installed, so a build of sources compiled before (by an earlier clone on this
# machine, or another preset's configure from scratch) takes the objects from
# the cache instead of compiling again. The cache lives outside the clone, in
# the user's cache directory, capped in size; a new clone starts with the
# results of the last one and nothing in the clone decides what is reused.
#
# ccache keys an object on the compiler, its flags and the preprocessed source
# (every header included), never on file times. Paths under the source tree are
# made relative first (base_dir), and the build directory is left out of the
# key (hash_dir off), so two clones at different paths share their objects.
option(DUSKRUN_CCACHE "Compile through ccache when it is installed" ON)
set(DUSKRUN_CCACHE_DIR "" CACHE PATH "ccache's folder (empty: the user's cache directory, duskrun/ccache)")
set(DUSKRUN_CCACHE_MAXSIZE "6G" CACHE STRING "Size cap of the compiler cache")

if(DUSKRUN_CCACHE)
  find_program(DUSKRUN_CCACHE_PROGRAM ccache)
endif()
if(DUSKRUN_CCACHE AND DUSKRUN_CCACHE_PROGRAM)
  set(duskrun_ccache_dir "${DUSKRUN_CCACHE_DIR}")
  if(duskrun_ccache_dir STREQUAL "")
    if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
      set(duskrun_ccache_dir "$ENV{XDG_CACHE_HOME}/duskrun/ccache")
    else()
      set(duskrun_ccache_dir "$ENV{HOME}/.cache/duskrun/ccache")
    endif()
  endif()
  set(duskrun_ccache_launcher
      env "CCACHE_DIR=${duskrun_ccache_dir}" "CCACHE_MAXSIZE=${DUSKRUN_CCACHE_MAXSIZE}"
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1 "${DUSKRUN_CCACHE_PROGRAM}")
  set(CMAKE_C_COMPILER_LAUNCHER ${duskrun_ccache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${duskrun_ccache_launcher})
  message(STATUS "Compiler cache: ${duskrun_ccache_dir}")
endif()

# Debug information names the compile's folder; written relative to the source
# root, an object from the cache does not point into the clone that first made
# it, and the flag reads the same in every clone once ccache rewrites its path.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.>")

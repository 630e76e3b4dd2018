# Shared part of the mingw-w64 toolchains; DUSKRUN_TARGET_ARCH is x86_64 or i686.
# The -posix compilers carry the thread model that std::mutex and GoogleTest need;
# -static leaves the executables importing only system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${DUSKRUN_TARGET_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${DUSKRUN_TARGET_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${DUSKRUN_TARGET_ARCH}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${DUSKRUN_TARGET_ARCH}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(DUSKRUN_TARGET_ARCH i686)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Test executables run under the i386 wine of scripts/setup-wine32.sh (qemu-i386);
# the win32 test preset sets DUSKRUN_WINE_ARCH=win32, which makes wine-run.sh pick it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)

// The real platform of the build: POSIX natively, Win32 for the Windows
// targets. The build compiles exactly one of platform_posix.cpp and
// platform_win32.cpp.
#pragma once

#include "pakmill/platform.h"

namespace pakmill {

// The process-wide platform object; it lives until the process ends.
Platform& SystemPlatform();

}  // namespace pakmill

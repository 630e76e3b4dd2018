// The engine's C++ headers need C++20 or later. The SDK forces no -std: the
// CMake targets ask for C++20 as a minimum and the pkg-config files state it
// (variable cxx_standard_minimum), so a C++23 host stays C++23; an older
// standard stops here with one clear message. The C header <duskrun/duskrun.h>
// needs none of this.
#pragma once

#if defined(_MSVC_LANG)
#define DUSKRUN_CXX_STANDARD _MSVC_LANG
#else
#define DUSKRUN_CXX_STANDARD __cplusplus
#endif
#if DUSKRUN_CXX_STANDARD < 202002L
#error "the Duskrun engine's C++ headers need C++20 or later: compile with -std=c++20 (or a later standard)"
#endif

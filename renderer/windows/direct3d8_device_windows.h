// Devices of the system's Direct3D 8 behind the renderer's device seam.
#pragma once

#include <cstdint>

#include <duskrun/renderer/d3d8/direct3d8.h>

struct IDirect3D8;

namespace engine {

// IDirect3D8::CreateDevice with the seam's records; a created device is
// wrapped into *device, holding the one reference.
HResult CreateSystemDevice(IDirect3D8* direct3d, std::uint32_t adapter, std::uint32_t deviceType,
                           void* focusWindow, std::uint32_t behaviourFlags, PresentParameters* parameters,
                           Direct3DDevice8** device);

}  // namespace engine

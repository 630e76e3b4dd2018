// Device enumeration: every usable combination of adapter, display mode and
// device type of a Direct3D object, as device descriptions.
#pragma once

#include <duskrun/renderer/d3d8/direct3d8.h>
#include <duskrun/renderer/renderer.h>

namespace engine {

// Bit 0 of the enumeration options: a device with hardware transform and
// lighting gets hardware vertex processing only with vertex shader 1.0 or later.
inline constexpr u32 kHardwareVertexShaderRule = 1;

struct EnumerationLimits {
  i32 minWidth;        // modes narrower than this (compared unsigned) are left out
  i32 minHeight;       // modes lower than this (compared unsigned) are left out
  i32 minDepthBits;    // least depth precision of the depth-stencil format
  i32 minStencilBits;  // least stencil precision of the depth-stencil format
  u32 options;         // kHardwareVertexShaderRule
};

// Vertex processing for a device with these capabilities under the options.
u32 ChooseVertexProcessing(const DeviceCaps& caps, u32 options);

// The first depth-stencil candidate that meets the limits and passes both
// checks on the device, or kFormatUnknown when none does.
u32 ChooseDepthStencilFormat(Direct3D8& direct3d, u32 adapter, u32 deviceType, u32 adapterFormat,
                             i32 minDepthBits, i32 minStencilBits);

// Appends the descriptions of every adapter, in enumeration order (unsorted).
void CollectDeviceDescriptions(Direct3D8& direct3d, const EnumerationLimits& limits,
                               DescriptionList& descriptions);

}  // namespace engine

// The decisions behind a device description: bits of a format, stencil bits,
// the device-kind tag, the display text and the order of the description list.
#pragma once

#include <string_view>

#include <duskrun/renderer/renderer.h>

namespace engine {

// Bits per pixel of a display or depth-stencil format; 0 for any other format.
i32 BitsOfFormat(u32 format);

// Stencil bits of a depth-stencil format; 0 for a format without stencil.
i32 StencilBitsOfFormat(u32 format);

// " [TnL HAL]", " [HAL sw vp]", " [REF]" and their kin, by device type and
// behaviour flags; empty when the flags name no vertex processing.
std::string_view DeviceKindTag(u32 deviceType, u32 behaviourFlags);

// Writes "<adapter name><tag> - <w>x<h>x<bits>" (or "... - Windowed") into text,
// shortening the adapter name so that the tag and the suffix always fit whole.
void ComposeDescriptionText(std::string_view adapterName, std::string_view tag, bool windowed, u32 width,
                            u32 height, i32 bitsPerPixel, char (&text)[kDescriptionTextSize]);

// True when p sorts after q: by adapter, hardware before reference, windowed
// before full screen, then by width and height.
bool DescriptionComesAfter(const DeviceDescription& p, const DeviceDescription& q);

// Orders the list by DescriptionComesAfter exactly as the exchange sort over
// list positions does, equal descriptions included.
void SortDescriptions(DescriptionList& descriptions);

}  // namespace engine

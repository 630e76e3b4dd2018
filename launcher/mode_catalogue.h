// The display-mode catalogue: which full-screen hardware modes each adapter
// offers, folded from the renderer's device descriptions, and the filter that
// decides which descriptions count.
#pragma once

#include <map>
#include <set>
#include <string>

#include "renderer/d3d8/direct3d8.h"
#include "renderer/renderer.h"

namespace launcher {

using engine::u32;

// (width << 16) + height; ordered as an unsigned number, so by width, then height.
inline constexpr u32 ResolutionCode(u32 width, u32 height) { return (width << 16) + height; }
inline constexpr u32 ResolutionWidth(u32 code) { return code >> 16; }
inline constexpr u32 ResolutionHeight(u32 code) { return code & 0xFFFF; }

// One adapter of the catalogue. A value type, copied into the catalogue.
struct AdapterModes {
  u32 ordinal = 0;               // Direct3D adapter ordinal; equal to the record's key
  std::string name;              // the adapter's description text
  std::set<u32> allResolutions;  // every accepted resolution code, at any depth
  std::set<u32> resolutions16;   // accepted codes with a 16-bit description
  std::set<u32> resolutions32;   // accepted codes with a 32-bit description
};

// Adapter ordinal to its modes; filled once when the dialog opens.
using ModeCatalogue = std::map<u32, AdapterModes>;

// Full screen, a hardware device (text contains "HAL]" or " [HAL sw vp]"), and 4:3 within 0.01
// (single-precision constants compared in double) or exactly 1280 x 1024.
bool IsAcceptedDescription(const engine::DeviceDescription& description);

// The name shown for an adapter whose identifier could not be read or is empty.
std::string AdapterPlaceholderName(u32 ordinal);

// The adapter's name as GetAdapterIdentifier reports it (flags 0), cut at the
// identifier's size; the placeholder when the call fails or the name is empty.
std::string AdapterName(engine::Direct3D8* direct3d, u32 ordinal);

}  // namespace launcher

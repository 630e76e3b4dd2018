// Helpers shared by the launcher's tests: device descriptions made to order, a
// renderer whose enumeration answers from prepared lists, and a Direct3D
// object that knows only adapter names.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "renderer/d3d8/direct3d8.h"
#include "renderer/renderer.h"

namespace launcher {

// Builds a description whose text matches its fields, such as "Card [TnL HAL] - 800x600x32". A
// windowed one has "Windowed" in place of the mode, yet still carries the width, height and depth
// given.
inline engine::DeviceDescription Description(engine::u32 adapter, engine::u32 width, engine::u32 height,
                                             engine::i32 bitsPerPixel, const char* tag = " [TnL HAL]",
                                             engine::i32 fullScreen = 1) {
  // Zeroes the fields that are not set below.
  engine::DeviceDescription d{};
  if (fullScreen != 0) {
    std::snprintf(d.text, sizeof d.text, "Card%s - %ux%ux%d", tag, width, height, bitsPerPixel);
  } else {
    std::snprintf(d.text, sizeof d.text, "Card%s - Windowed", tag);
  }
  d.width = width;
  d.height = height;
  d.bitsPerPixel = bitsPerPixel;
  d.fullScreen = fullScreen;
  d.adapter = adapter;
  // A tag containing "REF" gives type 2, and any other tag gives type 1.
  d.deviceType = std::string(tag).find("REF") == std::string::npos ? 1 : 2;
  return d;
}

// EnumerateDevices fills descriptions from the next prepared pass (the last
// one again when there are no more) and records its arguments.
class ScriptedRenderer : public engine::Renderer {
 public:
  explicit ScriptedRenderer(std::vector<std::vector<engine::DeviceDescription>> passes)
      : passes_(std::move(passes)) {}

  // Ignores the minimums and options apart from recording them, so a test has to prepare passes
  // that already fit. It returns 1 even when the pass is empty or there are none.
  engine::i32 EnumerateDevices(engine::i32 minWidth, engine::i32 minHeight, engine::i32 minDepthBits,
                               engine::i32 minStencilBits, engine::u32 options) override {
    // Recorded before the pass is chosen, because the number of calls so far selects it.
    calls.push_back({minWidth, minHeight, minDepthBits, minStencilBits, options});
    // Each enumeration replaces the previous results instead of adding to them.
    descriptions.DeleteAll();
    if (!passes_.empty()) {
      // With two passes, calls 1, 2 and 3 use indexes 0, 1 and 1. The check for an empty list
      // above keeps the subtraction from going below zero.
      const auto& pass = passes_[std::min(calls.size(), passes_.size()) - 1];
      // Hands over fresh copies, so the prepared pass stays intact and can be used again.
      for (const engine::DeviceDescription& d : pass) descriptions.Append(new engine::DeviceDescription(d));
    }
    return 1;
  }

  // The defaulted comparison lets a test match whole calls, or the vector of them, against
  // expected values.
  struct Call {
    engine::i32 minWidth, minHeight, minDepthBits, minStencilBits;
    engine::u32 options;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;

 private:
  std::vector<std::vector<engine::DeviceDescription>> passes_;
};

// Adapter names by ordinal; GetAdapterIdentifier fails past the last one and
// counts its calls. Every other operation fails.
class NamedAdapters : public engine::Direct3D8 {
 public:
  explicit NamedAdapters(std::vector<std::string> names) : names_(std::move(names)) {}

  // Doesn't destroy the object, so its lifetime stays with the test that made it and its recorded
  // calls can be read after a release.
  std::uint32_t Release() override { return 0; }
  std::uint32_t GetAdapterCount() override { return static_cast<std::uint32_t>(names_.size()); }
  engine::HResult GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                       engine::AdapterIdentifier* identifier) override {
    // Recorded before the range check, so lookups past the last adapter are counted too.
    identifierCalls.push_back({adapter, flags});
    if (adapter >= names_.size()) return engine::d3d::kInvalidCall;
    const std::string& name = names_[adapter];
    // Cuts an overlong name to the size of the field. A shorter one gets its terminator below, and
    // the rest of the field keeps what the caller had there.
    const std::size_t length = std::min(name.size(), sizeof identifier->description);
    name.copy(identifier->description, length);  // no NUL when the name fills the field
    if (length < sizeof identifier->description) identifier->description[length] = '\0';
    return engine::d3d::kOk;
  }
  engine::HResult GetDeviceCaps(std::uint32_t, std::uint32_t, engine::DeviceCaps*) override {
    return engine::d3d::kNotAvailable;
  }
  // No modes are reported for any adapter, in keeping with EnumAdapterModes failing for every
  // index.
  std::uint32_t GetAdapterModeCount(std::uint32_t) override { return 0; }
  engine::HResult EnumAdapterModes(std::uint32_t, std::uint32_t, engine::DisplayMode*) override {
    return engine::d3d::kNotAvailable;
  }
  engine::HResult GetAdapterDisplayMode(std::uint32_t, engine::DisplayMode*) override {
    return engine::d3d::kNotAvailable;
  }
  engine::HResult CheckDeviceType(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                  std::int32_t) override {
    return engine::d3d::kNotAvailable;
  }
  engine::HResult CheckDeviceFormat(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                    std::uint32_t) override {
    return engine::d3d::kNotAvailable;
  }
  engine::HResult CheckDepthStencilMatch(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                         std::uint32_t) override {
    return engine::d3d::kNotAvailable;
  }
  engine::HResult CreateDevice(std::uint32_t, std::uint32_t, void*, std::uint32_t, engine::PresentParameters*,
                               engine::Direct3DDevice8**) override {
    return engine::d3d::kNotAvailable;
  }

  std::vector<std::pair<std::uint32_t, std::uint32_t>> identifierCalls;  // (adapter, flags)

 private:
  std::vector<std::string> names_;
};

}  // namespace launcher

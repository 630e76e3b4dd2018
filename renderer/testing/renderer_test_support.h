// Helpers shared by the renderer's tests: renderers over machine profiles and
// one-line summaries of their descriptions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "renderer/d3d8/d3d8_renderer.h"
#include "renderer/native/direct3d8_profile.h"
#include "renderer/native/machine_profile.h"

namespace engine {

// One adapter with a hardware and a reference device; 1024 x 768 at three refresh rates.
inline constexpr const char* kCardWithHardwareAndReference = R"(
      adapter Card
      desktop X8R8G8B8 1024x768
      mode X8R8G8B8 60 640x480 1024x768
      mode X8R8G8B8 75 1024x768
      mode X8R8G8B8 85 1024x768
      device HAL
        caps2 0x80000
        devcaps 0x10000
        vertexshader 0xFFFE0101
        display X8R8G8B8 both
        depthstencil D16
      device REF
        caps2 0x80000
        display X8R8G8B8 both
        depthstencil D24S8
    )";

inline std::unique_ptr<ProfileDirect3D8Library> LibraryFromProfile(std::string_view text) {
  MachineProfile profile;
  std::string error;
  EXPECT_EQ(ParseMachineProfile(text, &profile, &error), 1) << error;
  return std::make_unique<ProfileDirect3D8Library>(std::move(profile));
}

// "<text> / <depth-stencil format>"
inline std::string Summary(const DeviceDescription& description) {
  return std::string(description.text) + " / " + FormatText(description.depthStencilFormat);
}

inline std::vector<std::string> Summaries(DescriptionList& descriptions) {
  std::vector<std::string> lines;
  descriptions.Rewind();
  while (const DeviceDescription* description = descriptions.Next()) lines.push_back(Summary(*description));
  return lines;
}

}  // namespace engine

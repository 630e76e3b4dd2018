// Enumerates the devices of the running system's Direct3D 8 as the launcher
// does and prints every description. Exits with 0 when the list is non-empty,
// sorted, holds a windowed description, and matches the enumeration of the
// machine profile written from the same Direct3D object; with 1 otherwise.
//
//   enumeration_probe [--describe]   --describe also prints the machine profile
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "renderer/d3d8/d3d8_renderer.h"
#include "renderer/d3d8/device_description.h"
#include "renderer/d3d8/device_enumeration.h"
#include "renderer/native/direct3d8_profile.h"
#include "renderer/native/machine_profile.h"

namespace {

using namespace engine;

// Shared by both enumerations: with different limits the lists could differ even if the profile
// described the machine perfectly.
constexpr EnumerationLimits kLimits{640, 480, 16, 0, 1};

void Print(const DeviceDescription& d) {
  std::printf("%-48s %5u x %-5u %2d bpp  %s  adapter %u  type %u  flags 0x%02X  %s  %s\n", d.text, d.width,
              d.height, d.bitsPerPixel, d.fullScreen ? "full screen" : "windowed   ", d.adapter, d.deviceType,
              d.behaviourFlags, FormatText(d.displayFormat).c_str(),
              FormatText(d.depthStencilFormat).c_str());
}

// The size test must come first. For "abc" and the 11 characters of " - Windowed", 3 - 11 would
// wrap to a huge position and substr would throw.
bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

int Fail(const char* reason) {
  std::printf("FAILED: %s\n", reason);
  return 1;
}

// The same enumeration answered from the profile that describes the machine.
bool ProfileEnumeratesTheSame(const std::string& profileText, DescriptionList& real) {
  MachineProfile profile;
  std::string error;
  if (ParseMachineProfile(profileText, &profile, &error) != 1) {
    std::printf("profile: %s\n", error.c_str());
    return false;
  }
  // Declared before fromProfile and therefore destroyed after it, so the renderer never outlives
  // the library it was given.
  ProfileDirect3D8Library library(std::move(profile));
  D3D8Renderer fromProfile(library);
  fromProfile.EnumerateDevices(kLimits.minWidth, kLimits.minHeight, kLimits.minDepthBits,
                               kLimits.minStencilBits, kLimits.options);
  // Equal counts keep At(i) within both lists in the loop below.
  if (fromProfile.descriptions.count != real.count) return false;
  for (u32 i = 0; i < real.count; ++i) {
    // Compares raw bytes, including padding and whatever follows the end of a text, so both
    // enumerations must fill even the unused bytes of a record alike.
    if (std::memcmp(fromProfile.descriptions.At(i), real.At(i), sizeof(DeviceDescription)) != 0) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool describe = argc > 1 && std::strcmp(argv[1], "--describe") == 0;
  D3D8Renderer renderer;
  if (renderer.direct3d == nullptr) return Fail("Direct3DCreate8 gave no object");
  // Taken from the same object that is enumerated next, and printed before any later check can end
  // the program, so a failing run still shows its profile.
  const std::string profileText = DescribeMachine(*renderer.direct3d);
  if (describe) std::printf("%s\n", profileText.c_str());

  if (renderer.EnumerateDevices(kLimits.minWidth, kLimits.minHeight, kLimits.minDepthBits,
                                kLimits.minStencilBits, kLimits.options) != 1) {
    return Fail("EnumerateDevices did not return 1");
  }
  bool windowed = false;
  const DeviceDescription* previous = nullptr;
  bool sorted = true;
  renderer.descriptions.Rewind();
  while (const DeviceDescription* description = renderer.descriptions.Next()) {
    Print(*description);
    // The flag and the text must agree: a description with fullScreen 0 but another ending does
    // not count.
    windowed = windowed || (description->fullScreen == 0 && EndsWith(description->text, " - Windowed"));
    // Comparing neighbours is enough for an ordered list; the first description has no predecessor
    // and is skipped.
    if (previous != nullptr && DescriptionComesAfter(*previous, *description)) sorted = false;
    previous = description;
  }
  std::printf("%u descriptions\n", renderer.descriptions.count);
  // The checks wait until the loop has printed the whole list. An empty list would pass as sorted,
  // so it is refused first.
  if (renderer.descriptions.count == 0) return Fail("no descriptions");
  if (!sorted) return Fail("descriptions out of order");
  if (!windowed) return Fail("no windowed description");
  if (!ProfileEnumeratesTheSame(profileText, renderer.descriptions)) {
    return Fail("the machine's profile enumerates differently");
  }
  std::printf("enumeration OK\n");
  return 0;
}

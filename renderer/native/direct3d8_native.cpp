// Direct3D 8 on a system without it: answered from the machine profile named
// by DUSKRUN_MACHINE_PROFILE, or absent (Direct3DCreate8 gives none).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "renderer/d3d8/direct3d8.h"
#include "renderer/native/direct3d8_profile.h"

namespace engine {
namespace {

ProfileDirect3D8Library* LoadProfileFromEnvironment() {
  const char* path = std::getenv("DUSKRUN_MACHINE_PROFILE");
  MachineProfile profile;
  bool loaded = false;
  if (path != nullptr && *path != '\0') {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::string error = "cannot read the file";
    loaded = file && ParseMachineProfile(text.str(), &profile, &error) == 1;
    if (!loaded) std::fprintf(stderr, "DUSKRUN_MACHINE_PROFILE %s: %s\n", path, error.c_str());
  }
  auto* library = new ProfileDirect3D8Library(loaded ? std::move(profile) : MachineProfile{});
  library->SetAvailable(loaded);
  return library;
}

}  // namespace

Direct3D8Library& SystemDirect3D8Library() {
  // Never destroyed: renderers in static storage may release objects late.
  static ProfileDirect3D8Library* library = LoadProfileFromEnvironment();
  return *library;
}

}  // namespace engine

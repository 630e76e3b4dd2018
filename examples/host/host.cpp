// A small host of the engine: mounts a pack, opens names through CZFile
// (mounted packs first, the disk after), prints what it read and, for a
// refusal or a failed open, the code with its text; then lists the Direct3D 8
// devices the renderer finds (natively: the machine profile named by
// DUSKRUN_MACHINE_PROFILE).
//
//   host PACK MOUNT NAME...
#include <cstdio>
#include <string>
#include <vector>

#include <duskrun/filelayer/cz_file.h>
#include <duskrun/filelayer/file_error_text.h>
#include <duskrun/filelayer/file_settings.h>
#include <duskrun/filelayer/pack_mount.h>
#include <duskrun/renderer/d3d8/d3d8_renderer.h>
#include <duskrun/renderer/renderer_error_text.h>

namespace {

// Reads the whole of one name; prints its size and its first line.
bool PrintFile(const char* name) {
  filelayer::CZFile file;
  if (!file.Open(name, filelayer::kModeRead)) {
    std::printf("%s: not opened, error %d (%s)\n", name, file.error, filelayer::FileErrorText(file.error));
    return false;
  }
  std::vector<char> contents(file.size);
  if (!file.Read(contents.data(), static_cast<int32_t>(contents.size()))) {
    std::printf("%s: not read, error %d (%s)\n", name, file.error, filelayer::FileErrorText(file.error));
    return false;
  }
  file.Close();
  const std::string text(contents.begin(), contents.end());
  std::printf("%s: %u bytes: %s\n", name, static_cast<unsigned>(contents.size()),
              text.substr(0, text.find_first_of("\r\n")).c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::printf("Usage: host PACK MOUNT NAME...\n");
    return 2;
  }
  filelayer::PackRegistry registry;
  filelayer::MountOptions options;
  options.loadToMemory = 0;  // read entries from the pack file on demand
  if (!filelayer::MountPackFile(registry, argv[1], argv[2], options)) {
    std::printf("%s refused, mount error %d (%s)\n", argv[1], registry.mountError,
                filelayer::MountErrorText(registry.mountError));
    return 1;
  }
  filelayer::fileLayerSettings.packRegistry = &registry;
  std::printf("mounted %s at '%s'\n", argv[1], argv[2]);

  bool allRead = true;
  for (int i = 3; i < argc; ++i) allRead = PrintFile(argv[i]) && allRead;

  filelayer::fileLayerSettings.packRegistry = nullptr;
  if (filelayer::UnmountPack(registry, argv[2]) != filelayer::UnmountResult::kUnmounted) {
    std::printf("%s stayed mounted\n", argv[1]);
    return 1;
  }
  std::printf("unmounted '%s'\n", argv[2]);

  engine::D3D8Renderer renderer;
  // At least 640x480, 16-bit colour, no stencil; option 1 also offers windowed use.
  const int32_t enumerated = renderer.EnumerateDevices(640, 480, 16, 0, 1);
  std::printf("renderer: %u device descriptions\n", renderer.descriptions.count);
  if (enumerated == 1 && renderer.SelectDefaultDevice() == 1)
    std::printf("default: %s\n", renderer.selected.text);
  std::printf("renderer error 210: %s\n", engine::RendererErrorText(engine::kErrorViewport));
  return allRead ? 0 : 1;
}

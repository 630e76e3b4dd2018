// packcat: a small host of the File layer. It mounts one pack under a mount
// path, then opens names through CZFile exactly as the engine does (packs
// first, the disk after) and reports what each open gave.
//
//   packcat [--memory] [--preload NAME]... [--cwd DIR] [--print] PACK MOUNT NAME...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "filelayer/cz_file.h"
#include "filelayer/file_settings.h"
#include "filelayer/pack_mount.h"
#include "packformat/checksums.h"

namespace {

struct Arguments {
  filelayer::MountOptions mount;
  const char* currentDirectory = nullptr;
  bool print = false;
  const char* pack = nullptr;
  const char* mountPath = nullptr;
  std::vector<const char*> names;
};

bool ParseArguments(int argc, char** argv, Arguments& args) {
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--memory") == 0) {
      args.mount.loadToMemory = 1;
    } else if (std::strcmp(argv[i], "--print") == 0) {
      args.print = true;
    } else if (std::strcmp(argv[i], "--preload") == 0 && i + 1 < argc) {
      args.mount.preloadNames.push_back(argv[++i]);
    } else if (std::strcmp(argv[i], "--cwd") == 0 && i + 1 < argc) {
      args.currentDirectory = argv[++i];
    } else {
      return false;
    }
  }
  if (argc - i < 3) return false;
  args.pack = argv[i];
  args.mountPath = argv[i + 1];
  for (i += 2; i < argc; ++i) args.names.push_back(argv[i]);
  return true;
}

// Where an open CZFile takes its bytes from. Opened without loadToMemory, a
// disk file keeps its stream; a pack entry is a sub-file of its pack or, when
// compressed, an image decoded from it, and has no stream.
const char* SourceOf(const filelayer::CZFile& file) { return file.stream != nullptr ? "disk" : "pack"; }

// Opens one name, reads it whole and reports where the bytes came from.
bool Report(const char* name, bool print) {
  filelayer::CZFile file;
  if (!file.Open(name, filelayer::kModeRead)) {
    std::printf("%s: not opened, error %d\n", name, file.error);
    return false;
  }
  std::vector<uint8_t> contents(file.size);
  // Read takes a signed length: files past 2 GiB come in pieces.
  constexpr uint32_t kPiece = 1u << 20;
  for (uint32_t done = 0; done < file.size;) {
    const uint32_t piece = std::min(kPiece, file.size - done);
    if (!file.Read(contents.data() + done, static_cast<int32_t>(piece))) {
      std::printf("%s: not read, error %d\n", name, file.error);
      return false;
    }
    done += piece;
  }
  std::printf("%s: %u bytes from the %s, SUMM=%08X\n", name, file.size, SourceOf(file),
              packformat::Summ(contents.data(), contents.size()));
  if (print) {
    if (std::fwrite(contents.data(), 1, contents.size(), stdout) != contents.size()) return false;
    if (!contents.empty() && contents.back() != '\n') std::putchar('\n');
  }
  file.Close();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!ParseArguments(argc, argv, args)) {
    std::printf("Usage: packcat [--memory] [--preload NAME]... [--cwd DIR] [--print] PACK MOUNT NAME...\n");
    return 2;
  }
  filelayer::PackRegistry registry;
  if (args.currentDirectory != nullptr && !filelayer::SetCurrentDirectory(registry, args.currentDirectory)) {
    std::printf("packcat: %s cannot be the current directory\n", args.currentDirectory);
    return 2;
  }
  if (!filelayer::MountPackFile(registry, args.pack, args.mountPath, args.mount)) {
    std::printf("packcat: %s refused, mount error %d\n", args.pack, registry.mountError);
    return 1;
  }
  filelayer::fileLayerSettings.packRegistry = &registry;
  std::printf("mounted %s at '%s'%s\n", args.pack, args.mountPath,
              args.mount.loadToMemory ? " in memory" : "");
  bool allOpened = true;
  for (const char* name : args.names) allOpened = Report(name, args.print) && allOpened;
  filelayer::fileLayerSettings.packRegistry = nullptr;
  filelayer::UnmountAll(registry);
  return allOpened ? 0 : 1;
}

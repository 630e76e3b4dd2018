// packcat: a small host of the File layer. It mounts one pack under a mount
// path, then opens names through CZFile exactly as the engine does (packs
// first, the disk after) and reports what each open gave.
//
//   packcat [--memory] [--preload NAME]... [--cwd DIR] [--print] PACK MOUNT NAME...
// (options anywhere before "--").
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "filelayer/cz_file.h"
#include "filelayer/file_error_text.h"
#include "filelayer/file_settings.h"
#include "filelayer/pack_mount.h"
#include "packformat/checksums.h"
#include "tools/commandline/utf8_arguments.h"
#include "tools/packcat/packcat_arguments.h"

namespace {

// Where an open CZFile takes its bytes from. Opened without loadToMemory, a
// disk file keeps its stream; a pack entry is a sub-file of its pack or, when
// compressed, an image decoded from it, and has no stream.
const char* SourceOf(const filelayer::CZFile& file) { return file.stream != nullptr ? "disk" : "pack"; }

// Opens one name, reads it whole and reports where the bytes came from.
bool Report(const char* name, bool print) {
  filelayer::CZFile file;
  if (!file.Open(name, filelayer::kModeRead)) {
    std::printf("%s: not opened, error %d (%s)\n", name, file.error, filelayer::FileErrorText(file.error));
    return false;
  }
  std::vector<uint8_t> contents(file.size);
  // Read takes a signed length: files past 2 GiB come in pieces.
  constexpr uint32_t kPiece = 1u << 20;
  for (uint32_t done = 0; done < file.size;) {
    const uint32_t piece = std::min(kPiece, file.size - done);
    if (!file.Read(contents.data() + done, static_cast<int32_t>(piece))) {
      std::printf("%s: not read, error %d (%s)\n", name, file.error, filelayer::FileErrorText(file.error));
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
  const std::vector<std::string> arguments = commandline::Utf8Arguments(argc, argv);
  std::vector<const char*> utf8Argv = {"packcat"};
  for (const std::string& argument : arguments) utf8Argv.push_back(argument.c_str());
  packcat::Arguments args;
  if (!packcat::ParseArguments(static_cast<int>(utf8Argv.size()), utf8Argv.data(), args)) {
    std::fputs(packcat::kUsage, stdout);
    return 2;
  }
  packcat::EngineText engineText;
  std::string error;
  if (!packcat::ToEngineText(args, engineText, error)) {
    std::printf("packcat: %s\n", error.c_str());
    return 2;
  }
  filelayer::PackRegistry registry;
  if (args.currentDirectory != nullptr && !filelayer::SetCurrentDirectory(registry, args.currentDirectory)) {
    std::printf("packcat: %s cannot be the current directory\n", args.currentDirectory);
    return 2;
  }
  if (!filelayer::MountPackFile(registry, args.pack, args.mountPath, args.mount)) {
    std::printf("packcat: %s refused, mount error %d (%s)\n", args.pack, registry.mountError,
                filelayer::MountErrorText(registry.mountError));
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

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
#include "packformat/name_encoding.h"
#include "tools/commandline/console_text.h"
#include "tools/commandline/utf8_arguments.h"
#include "tools/packcat/packcat_arguments.h"

namespace {

// Where an open CZFile takes its bytes from. Opened without loadToMemory, a
// disk file keeps its stream; a pack entry is a sub-file of its pack or, when
// compressed, an image decoded from it, and has no stream.
const char* SourceOf(const filelayer::CZFile& file) { return file.stream != nullptr ? "disk" : "pack"; }

// An engine name (Windows-1252) as the terminal takes the names: UTF-8 (on a
// Windows console PrintText shows it as the console's own text).
std::string Shown(const char* engineName) { return packformat::Windows1252ToUtf8(engineName); }

// Opens one name, reads it whole and reports where the bytes came from.
bool Report(const char* name, bool print) {
  const std::string shown = Shown(name);
  filelayer::CZFile file;
  if (!file.Open(name, filelayer::kModeRead)) {
    commandline::PrintText(stdout, "%s: not opened, error %d (%s)\n", shown.c_str(), file.error,
                           filelayer::FileErrorText(file.error));
    return false;
  }
  std::vector<uint8_t> contents(file.size);
  // Read takes a signed length: files past 2 GiB come in pieces.
  constexpr uint32_t kPiece = 1u << 20;
  for (uint32_t done = 0; done < file.size;) {
    const uint32_t piece = std::min(kPiece, file.size - done);
    if (!file.Read(contents.data() + done, static_cast<int32_t>(piece))) {
      commandline::PrintText(stdout, "%s: not read, error %d (%s)\n", shown.c_str(), file.error,
                             filelayer::FileErrorText(file.error));
      return false;
    }
    done += piece;
  }
  commandline::PrintText(stdout, "%s: %u bytes from the %s, SUMM=%08X\n", shown.c_str(), file.size,
                         SourceOf(file), packformat::Summ(contents.data(), contents.size()));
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
  // PACK and --cwd as given, in UTF-8, for the messages: the engine's paths
  // are the system's narrow ones.
  const std::string packShown = args.pack;
  const std::string directoryShown = args.currentDirectory != nullptr ? args.currentDirectory : "";
  packcat::EngineText engineText;
  std::string error;
  if (!packcat::ToEngineText(args, engineText, error)) {
    commandline::PrintText(stdout, "packcat: %s\n", error.c_str());
    return 2;
  }
  filelayer::PackRegistry registry;
  if (args.currentDirectory != nullptr && !filelayer::SetCurrentDirectory(registry, args.currentDirectory)) {
    commandline::PrintText(stdout, "packcat: %s cannot be the current directory\n", directoryShown.c_str());
    return 2;
  }
  if (!filelayer::MountPackFile(registry, args.pack, args.mountPath, args.mount)) {
    commandline::PrintText(stdout, "packcat: %s refused, mount error %d (%s)\n", packShown.c_str(),
                           registry.mountError, filelayer::MountErrorText(registry.mountError));
    return 1;
  }
  filelayer::fileLayerSettings.packRegistry = &registry;
  commandline::PrintText(stdout, "mounted %s at '%s'%s\n", packShown.c_str(), Shown(args.mountPath).c_str(),
                         args.mount.loadToMemory ? " in memory" : "");
  bool allOpened = true;
  for (const char* name : args.names) allOpened = Report(name, args.print) && allOpened;
  filelayer::fileLayerSettings.packRegistry = nullptr;
  filelayer::UnmountAll(registry);
  return allOpened ? 0 : 1;
}

// What an edit works through: the file-system calls that read the pack, tell
// whether it is still the file that was read and put the new one in its
// place, the answers about links on the way, and the moment before the
// rename. pakforge runs every edit on SystemEditContext(); a test builds its
// own context to reach inside an edit, in its own process.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "packtools/path_kind.h"
#include "tools/pakforge/safe_write/pack_stamp.h"
#include "tools/pakforge/safe_write/replace_file.h"

namespace pakforge {

// A C stream that is closed once, when its owner ends.
struct CloseFile {
  void operator()(std::FILE* file) const { static_cast<void>(std::fclose(file)); }
};
using OwnedFile = std::unique_ptr<std::FILE, CloseFile>;

// The file-system calls of an edit. Each one does what the system does; a
// test derives from it and overrides only the answer it changes.
class EditFiles {
 public:
  EditFiles() = default;
  EditFiles(const EditFiles&) = delete;
  EditFiles& operator=(const EditFiles&) = delete;
  virtual ~EditFiles() = default;

  // The stamp of the file at path (ReadStamp); false with the system's reason.
  virtual bool Stamp(const std::filesystem::path& path, FileStamp& stamp, std::string& reason);
  // The file at path opened for reading bytes; empty, with errno set, when it cannot be opened.
  virtual OwnedFile OpenForReading(const std::filesystem::path& path);
  // Writes target through a temporary file that replaces it only when complete (WriteFileReplacing).
  virtual bool Replace(const std::filesystem::path& target, const WriteContents& writeContents,
                       std::string& error, const packformat::PathKinds& kinds,
                       const BeforeRename& beforeRename);
};

struct EditContext {
  EditFiles& files;
  const packformat::PathKinds& kinds;  // what each component of the pack's path is (links are refused)
  // Runs after an edit wrote and closed its new pack, before it compares the
  // old one with what it read and renames the new one over it. Empty in
  // pakforge; the race tests put another tool's edit or a signal there.
  std::function<void()> beforeRename;
};

// pakforge's own: the system's files and path kinds, nothing before the rename.
const EditContext& SystemEditContext();

}  // namespace pakforge

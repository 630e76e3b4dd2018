/*
 * Passes the file-system calls of an edit straight to the system and supplies the one shared
 * context built on them.
 */
#include "tools/pakforge/safe_write/edit_context.h"

namespace pakforge {

bool EditFiles::Stamp(const std::filesystem::path& path, FileStamp& stamp, std::string& reason) {
  return ReadStamp(path, stamp, reason);
}

OwnedFile EditFiles::OpenForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  // Windows paths are wide strings, so the wide call opens names that a narrow one could not
  // express.
  return OwnedFile(_wfopen(path.c_str(), L"rb"));
#else
  return OwnedFile(std::fopen(path.c_str(), "rb"));
#endif
}

bool EditFiles::Replace(const std::filesystem::path& target, const WriteContents& writeContents,
                        std::string& error, const packformat::PathKinds& kinds,
                        const BeforeRename& beforeRename) {
  return WriteFileReplacing(target, writeContents, error, kinds, beforeRename);
}

const EditContext& SystemEditContext() {
  // Static because the context keeps a reference to it; it is declared first so that it exists
  // when the context is built.
  static EditFiles files;
  static const EditContext context{
      .files = files, .kinds = packformat::SystemPathKinds(), .beforeRename = {}};
  return context;
}

}  // namespace pakforge

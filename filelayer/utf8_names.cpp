#include "filelayer/utf8_names.h"

#include "filelayer/pack_browse.h"
#include "packformat/name_encoding.h"

namespace filelayer {

int32_t Utf8Name(const char* utf8, std::string& name) {
  if (!utf8) return kErrorNoName;
  if (!packformat::Utf8ToWindows1252(utf8, name)) return kErrorNameNotWindows1252;
  return 0;
}

int32_t OpenUtf8(CZFile& file, const char* utf8, int32_t openMode) {
  std::string name;
  if (const int32_t code = Utf8Name(utf8, name)) {
    // An empty name closes whatever the object held and fails at once.
    file.Open("", openMode);
    file.error = code;
    return 0;
  }
  if (file.Open(name.c_str(), openMode)) return 1;
  // CZFile::Open reports a folder as a name it did not find or could not open.
  EntryStat stat;
  if ((file.error == kErrorNotFound || file.error == kErrorCannotOpen) && Stat(name.c_str(), stat) &&
      stat.kind == EntryKind::kFolder) {
    file.error = kErrorIsFolder;
  }
  return 0;
}

}  // namespace filelayer

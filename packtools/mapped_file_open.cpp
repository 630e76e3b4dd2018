// Apart from the mapping itself, so that pakmill, which only maps, links no
// whole-file reading.
#include "packtools/mapped_file.h"
#include "packtools/pack_writer.h"

namespace packformat {

bool MappedFile::Open(const std::filesystem::path& path, std::string& error) {
  if (Map(path, MapSharing::kAnyone) == MapStatus::kMapped) return true;
  // Not mappable here (missing, a folder, empty, too large for this process):
  // the read gives the reason or the bytes.
  if (!ReadFileBytes(path, fallback_, error)) return false;
  bytes_ = fallback_;
  return true;
}

}  // namespace packformat

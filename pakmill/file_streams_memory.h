// File streams over files kept in memory, for the tests and the fuzzer. A test
// can refuse single opens and writes to see how pakmill copes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pakmill/file_streams.h"

namespace pakmill {

class MemoryFileStreams final : public FileStreams {
 public:
  std::unique_ptr<FileStream> Open(const char* path, FileMode mode) override;

  // The files by path. Streams write through to them at once.
  std::map<std::string, std::vector<uint8_t>> files;
  // Paths that cannot be opened in any mode, present or not.
  std::set<std::string> unopenable;
  // Asked before every write; when it answers true the write stores only the
  // first half of the bytes and fails, as a full disk would.
  std::function<bool(const std::string& path, uint64_t offset, size_t length)> refuseWrite;
  // When set, all writes together store only this many more bytes and then
  // nothing, yet report success: the files as a process killed at that moment
  // leaves them.
  std::optional<uint64_t> bytesUntilKill;
  // Reads of these files stop short at this offset, as a failing disk would.
  std::map<std::string, uint64_t> readFailsAt;
};

}  // namespace pakmill

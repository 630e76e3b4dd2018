// A platform answered from prepared data, for the tests and the fuzzer. Paths
// are POSIX paths unless style says otherwise; every directory call is logged.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pakmill/platform.h"

namespace pakmill {

class FakePlatform : public Platform {
 public:
  PathStyle Style() const override { return style; }
  // Resolves POSIX paths against workingDirectory on the text alone.
  bool MakeAbsolute(const char* path, char* out, size_t capacity) override;
  // Adds path, resolved against workingDirectory, to directories unless a
  // directory or file is there.
  bool CreateOneDirectory(const char* path) override;
  bool GetWorkingDirectory(char* out, size_t capacity) override;
  // Succeeds for the root and for paths in directories.
  bool SetWorkingDirectory(const char* path) override;
  // Hands out the bytes of mappable; other paths in unmappable map as
  // kCannotMap, the rest as kCannotOpen.
  MapStatus MapReadOnly(const char* path, MappedFile& mapped) override;
  void WaitForKey() override { log.push_back("wait"); }

  PathStyle style = kPosixPathStyle;
  std::string workingDirectory = "/work";
  std::set<std::string> directories{"/work"};  // absolute paths that exist
  std::set<std::string> files;                 // absolute paths of files: no directory can be made there
  std::map<std::string, std::vector<uint8_t>> mappable;
  std::set<std::string> unmappable;
  bool workingDirectoryReadable = true;
  // "mkdir <path>", "chdir <path>" (the argument as given) and "wait".
  std::vector<std::string> log;

 private:
  std::string Resolve(const char* path) const;
};

}  // namespace pakmill

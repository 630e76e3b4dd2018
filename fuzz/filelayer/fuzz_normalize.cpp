// libFuzzer target: name normalization on arbitrary names and current
// directories.
//
// Input: the current directory up to the first '\n' (set only when the File
// layer accepts it), then the name.
//
// What must hold: a normalized name has only '/' separators and no upper-case
// ASCII letter; a relative name loses its ";version" suffix; a result that
// begins with '/' is final (normalizing it again changes nothing).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "filelayer/pack_mount.h"
#include "filelayer/pack_registry.h"

namespace {

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_normalize: %s\n", what);
  std::abort();
}

bool HasUpperCaseOrBackslash(std::string_view text) {
  for (char c : text) {
    if (c == '\\' || (c >= 'A' && c <= 'Z')) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  filelayer::PackRegistry registry;
  std::string_view nameText = input;
  if (newline != std::string_view::npos) {
    filelayer::SetCurrentDirectory(registry, input.substr(0, newline));
    nameText = input.substr(newline + 1);
  }
  const std::string& directory = registry.currentDirectory;
  Require(!HasUpperCaseOrBackslash(directory), "the current directory was not normalized");

  std::string name(nameText);
  registry.Normalize(name);
  Require(!HasUpperCaseOrBackslash(name), "a separator or capital survived");
  std::string converted(nameText);
  filelayer::ConvertSeparatorsAndCase(converted);
  const bool relative = converted.empty() || converted[0] != '/';
  if (relative && directory.find(';') == std::string::npos)
    Require(name.find(';') == std::string::npos, "a version suffix survived");
  if (!name.empty() && name[0] == '/') {
    std::string again = name;
    registry.Normalize(again);
    Require(again == name, "an absolute result changed when normalized again");
  }
  return 0;
}

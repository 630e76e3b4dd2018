// A PathKinds answered from prepared data, for the tests: a junction or a
// link where the file system holds a plain folder, on any system, without
// making one (wine cannot make junctions and shows Unix links as their
// targets). Every path not prepared is forwarded, so a test runs the real
// tool over a real folder and changes only the answer it is about.
#pragma once

#include <filesystem>
#include <map>

#include "packtools/path_kind.h"

namespace packformat {

class PreparedPathKinds final : public PathKinds {
 public:
  // forwardTo answers the paths not prepared; it must outlive this object.
  explicit PreparedPathKinds(const PathKinds& forwardTo = SystemPathKinds()) : forwardTo_(forwardTo) {}

  // The prepared kind when path equals a key component for component (so
  // "a/b" and "a\b" are one path on Windows), else forwardTo's answer.
  PathKind KindOf(const std::filesystem::path& path) const override;

  std::map<std::filesystem::path, PathKind> prepared;

 private:
  const PathKinds& forwardTo_;
};

}  // namespace packformat

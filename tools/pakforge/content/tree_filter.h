// Files of a modder's tree that build, add and update leave out: the
// system's own (Thumbs.db, desktop.ini, .DS_Store, editor backups ending in
// '~'), which no game reads and which would renumber the pack, the temporary
// files a killed pakforge left, and those --exclude names.
//
//   --exclude PATTERN   a glob (*, ?, **) over the path below the tree, or,
//                       without a '/', over the last component at any depth
//   --exclude @FILE     one such pattern per line of FILE (UTF-8; blank lines
//                       and lines starting with '#' are skipped)
//
// --exclude may be given more than once: what any of them names is left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "packtools/pack_writer.h"
#include "tools/pakforge/cli/command_row.h"

namespace pakforge {

class TreeFilter {
 public:
  // The filter of a command line: the system's junk, and every --exclude
  // given. False with one line in error for an unreadable list or a pattern
  // Windows-1252 cannot hold.
  static bool FromInvocation(const Invocation& invocation, TreeFilter& filter, std::string& error);

  // Whether path (Windows-1252, '/'-separated, relative to the tree) or a
  // folder above it is left out.
  bool Skips(std::string_view path) const;

  // Removes the items (and their sources, when given) that Skips; returns
  // how many files went.
  size_t Apply(std::vector<packformat::PackItem>& items, std::vector<std::filesystem::path>* sources) const;

 private:
  // One --exclude: a pattern, or @ and the file of patterns.
  bool AddExclude(const std::string& exclude, std::string& error);

  std::vector<std::string> patterns_;  // lower-case globs
};

}  // namespace pakforge

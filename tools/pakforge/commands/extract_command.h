// pakforge extract apart from its command line, so that the tests can give it
// the file system's answers about links (a junction where wine has a folder).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "packtools/path_kind.h"
#include "tools/pakforge/names/entry_pattern.h"

namespace pakforge {

// What extract does with a file that is already where an entry goes.
enum class ExistingFiles {
  kRefuse,        // the run stops before anything is written (without options)
  kOverwrite,     // --force: replaced
  kKeep,          // --skip-existing: left as it is, and named in the totals
  kReplaceOlder,  // --newer: replaced when the pack was modified after it, else kept
};

struct ExtractRequest {
  std::filesystem::path pack;
  std::filesystem::path folder;                // where the entries are written
  std::optional<std::filesystem::path> names;  // --names: a tree or a names file
  ExistingFiles existing = ExistingFiles::kRefuse;
  bool check = true;                   // without --no-check: files whose dataSum fails are left out
  std::vector<EntryPattern> patterns;  // the entries to write; none: all of them
  // Runs when a file is complete under its temporary name, before the rename
  // (the race tests' moment; empty in pakforge).
  std::function<void()> beforeRename = {};
};

struct ExtractTotals {
  size_t files = 0;    // files written
  size_t named = 0;    // of them, written by name (the others under unnamed/)
  size_t damaged = 0;  // files left out because their bytes do not match their dataSum
  std::string damage;  // empty for a pack the game mounts; else how it is damaged (DescribeDamage)
  // Without names given: the entries (files and folders) the pack's own
  // names were found for, of how many.
  std::optional<size_t> recovered;
  size_t entries = 0;
  std::vector<std::string> kept;  // files that exist and were left (UTF-8, relative to the folder)
};

// Writes every entry of the pack (or the ones the patterns choose) below
// folder, by the names given, or else by the names the pack gives back by
// itself. Each file is written under a temporary name beside its place and
// renamed to its name only when complete, so a kill never leaves a cut file
// under a real name; the temporary files a killed run left beside the files
// written are removed first. Every path is decided and
// checked first, each of its components asked of kinds: a link there (a
// symbolic link, junction or mount point) is refused, whatever it leads to.
// A damaged pack gives what is sound (files whose bytes pass its end are
// left out, each said on stderr) and totals.damage says how it is damaged.
// A file whose bytes do not add up to its dataSum is left out too, named on
// stderr and counted in totals.damaged (unless request.check is off).
// False with one line in error ("<path>: <reason>", without the program's
// name) when the pack, a name or a path is refused, before anything is
// written; a write that fails after the checks stops the run there.
bool ExtractPack(const ExtractRequest& request, const packformat::PathKinds& kinds, ExtractTotals& totals,
                 std::string& error);

}  // namespace pakforge

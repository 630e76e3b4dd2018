// The names a command knows for a pack's entries, and the one way every
// command chooses entries by pattern with them.
//
// A name is given (a names file, a tree, a plain name on the command line,
// each found down the pack's CRC chain), found (a string in the pack's files
// that passed the chance test of packtools/name_recovery.h), derived (a
// pattern's or a sibling's name), or there is none. Patterns match given and
// found names only: a derived name may label a file that extract writes, but
// never chooses an entry; "#numbers" choose entries whatever their names.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "packformat/pack_format.h"
#include "packtools/mapped_file.h"
#include "packtools/name_recovery.h"
#include "tools/pakforge/names/entry_pattern.h"

namespace pakforge {

struct KnownNames {
  std::vector<std::string> paths;                  // per entry, Windows-1252; "" when unknown
  std::vector<packformat::NameEvidence> evidence;  // per entry
  // Set when the pack's own names were looked for: the sources as they stood.
  std::optional<packformat::SourceTallies> tallies;
};

struct NameRequest {
  std::span<const EntryPattern> patterns;                           // their plain names are given names
  std::optional<std::filesystem::path> namesSource = std::nullopt;  // --names: a tree or a names file
  bool recoverAll = false;  // look for the pack's own names even without a wildcard
};

// The names of entries: the plain names of the patterns and the names source
// down the CRC chain; then, without a names source, when a pattern has a
// wildcard (or recoverAll), the pack's own names for the entries still
// unnamed. False with one line in error when the names source cannot be read.
bool LoadKnownNames(const packformat::MappedFile& pack, std::span<const packformat::PackEntry> entries,
                    const NameRequest& request, KnownNames& known, std::string& error);

// The entries the patterns choose by the names given or found. False, with
// one line in error naming the first pattern that chose nothing (operands:
// the patterns as typed), saying how many entries have no known name when
// some have none.
bool SelectEntries(std::span<const EntryPattern> patterns, std::span<const std::string> operands,
                   std::span<const packformat::PackEntry> entries, const KnownNames& known,
                   const std::string& packName, EntryChoice& choice, std::string& error);

// How many entries (the root aside) have no name a pattern can match.
size_t CountUnmatchable(const KnownNames& known);

}  // namespace pakforge

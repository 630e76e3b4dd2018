/*
 * Gathers names for a pack's entries and chooses entries with them. LoadKnownNames fills paths and
 * evidence side by side, first from names the caller gives and then, if needed, from the pack
 * itself. SelectEntries passes on only names with strong enough evidence and words the error when
 * a pattern chooses nothing. Choosing and counting share one threshold, so the number in that
 * error agrees with what was matchable.
 */
#include "tools/pakforge/names/known_names.h"

#include <algorithm>

#include "packtools/pack_listing.h"
#include "tools/pakforge/names/names_source.h"
#include "tools/pakforge/names/pack_names.h"

namespace pakforge {
namespace {

using packformat::NameEvidence;

// Rests on the order of the enum: given and found names must rank at or above kFound, derived ones
// and none below it.
bool Matchable(NameEvidence evidence) { return evidence >= NameEvidence::kFound; }

bool HasWildcard(std::span<const EntryPattern> patterns) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [](const EntryPattern& p) { return !p.IsLiteral() && !p.IsNumber(); });
}

}  // namespace

bool LoadKnownNames(const packformat::MappedFile& pack, std::span<const packformat::PackEntry> entries,
                    const NameRequest& request, KnownNames& known, std::string& error) {
  std::vector<std::string> given = LiteralNames(request.patterns);
  if (request.namesSource && !ReadNameSource(*request.namesSource, given, error)) return false;
  known.paths = packformat::ResolveEntryPaths(entries, given);
  known.evidence.assign(entries.size(), NameEvidence::kNone);
  for (size_t i = 0; i < known.paths.size(); ++i) {
    if (!known.paths[i].empty()) known.evidence[i] = NameEvidence::kGiven;
  }
  // A names source ends the search even if entries stay unnamed. Plain names and numbers need no
  // search of the pack's contents either.
  if (request.namesSource || !(request.recoverAll || HasWildcard(request.patterns))) return true;
  packformat::NameCandidates candidates(entries);
  for (const std::string& path : given) candidates.AddPath(path);
  packformat::RecoveredNames recovered = RecoverPackNames(pack, entries, candidates);
  // Fills gaps only, so a given name is never replaced. The root at index 0 is passed over.
  for (size_t i = 1; i < known.paths.size() && i < recovered.paths.size(); ++i) {
    if (!known.paths[i].empty() || recovered.paths[i].empty()) continue;
    known.paths[i] = std::move(recovered.paths[i]);
    known.evidence[i] = recovered.evidence[i];
  }
  known.tallies = recovered.tallies;
  return true;
}

size_t CountUnmatchable(const KnownNames& known) {
  size_t count = 0;
  for (size_t i = 1; i < known.evidence.size(); ++i) count += Matchable(known.evidence[i]) ? 0 : 1;
  return count;
}

bool SelectEntries(std::span<const EntryPattern> patterns, std::span<const std::string> operands,
                   std::span<const packformat::PackEntry> entries, const KnownNames& known,
                   const std::string& packName, EntryChoice& choice, std::string& error) {
  // Weaker names are left blank, not removed, so that an index still means the same entry.
  std::vector<std::string> matchable(known.paths.size());
  for (size_t i = 0; i < known.paths.size(); ++i) {
    if (Matchable(known.evidence[i])) matchable[i] = known.paths[i];
  }
  choice = ChooseEntries(patterns, entries, matchable);
  if (choice.unmatched.empty()) return true;
  // Needs operands to run parallel to patterns. Only the first failure is reported.
  const size_t first = choice.unmatched.front();
  error = "'" + operands[first] + "': no entry of " + packName;
  // A plain name or a number is looked up without names: its answer is final.
  const size_t unnamed =
      patterns[first].IsLiteral() || patterns[first].IsNumber() ? 0 : CountUnmatchable(known);
  if (unnamed == 0) {
    error += " matches";
  } else {
    // The root is left out of both numbers: with 10 entries, 4 of them unnamed, it reads "4 of its
    // 9".
    error += " with a known name matches, and " + std::to_string(unnamed) + " of its " +
             std::to_string(entries.size() - 1) +
             " entries have none (give their names with --names, or choose them by #number)";
  }
  return false;
}

}  // namespace pakforge

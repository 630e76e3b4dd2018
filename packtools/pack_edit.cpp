/*
 * Plans changes to a pack in memory and writes the result to another stream. PlanCompact reads the
 * old directory into an EditPlan; the other Plan functions change its entries, the sources kept
 * index for index beside them, and the new contents; WriteEditedPack lays out the data and copies
 * it. Data offsets in the plan's own entries are not kept up to date, since LayOut works out new
 * ones in a copy. An insertion or removal can shift entry indices, so an index from before such a
 * change must not be used after it.
 */
#include "packtools/pack_edit.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "packformat/checksums.h"
#include "packformat/name_encoding.h"
#include "packformat/stream_position.h"
#include "packtools/pack_encoding.h"
#include "packtools/pack_size_limit.h"
#include "packtools/pack_verify.h"
#include "packtools/stream_copy.h"
#include "packtools/system_reason.h"

namespace packformat {
namespace {

std::string LowerPath(std::string_view path) {
  std::string lower = LowerAscii(path);
  std::replace(lower.begin(), lower.end(), '\\', '/');
  while (!lower.empty() && lower.back() == '/') lower.pop_back();
  return lower;
}

// The new stored bytes of entry `index` and its sizes, kind and dataSum.
bool SetNewContents(EditPlan& plan, uint32_t index, std::vector<uint8_t> contents, bool compress,
                    std::string& error) {
  if (contents.size() > kLargestPack) {
    error = "the new contents are larger than a pack can hold";
    return false;
  }
  PackEntry& entry = plan.entries[index];
  std::vector<uint8_t> compressed;
  FillFileEntry(contents, compress, compressed, entry);
  // The kind that FillFileEntry left in the entry, not the compress argument, decides which bytes
  // are stored.
  if (IsCompressed(entry)) contents = std::move(compressed);
  EntrySource& source = plan.sources[index];
  if (source.fromOldPack) {  // a second replace of the same entry reuses its slot
    source = {.fromOldPack = false, .newContents = static_cast<uint32_t>(plan.newContents.size())};
    plan.newContents.emplace_back();
  }
  NewContents& slot = plan.newContents[source.newContents];
  // Kept apart from bytes, which stay empty when the contents are staged; LayOut and the copy from
  // the stage go by this length.
  slot.length = contents.size();
  if (plan.stage == nullptr) {
    slot.bytes = std::move(contents);
    return true;
  }
  // Staged: appended to the stage file; a second replace leaves its first
  // bytes there unused.
  slot.bytes = {};
  errno = 0;
  const int64_t end = SeekStream(plan.stage, 0, SEEK_END) == 0 ? TellStream(plan.stage) : -1;
  if (end < 0 || (!contents.empty() &&
                  std::fwrite(contents.data(), 1, contents.size(), plan.stage) != contents.size())) {
    error = WithSystemReason("cannot keep the new contents in a temporary file", errno);
    return false;
  }
  slot.stageOffset = static_cast<uint64_t>(end);
  return true;
}

// Inserts entry at position; every directory's firstChild at or after it moves up.
void InsertEntry(EditPlan& plan, uint32_t position, const PackEntry& entry) {
  for (PackEntry& other : plan.entries) {
    if (IsDirectory(other) && other.firstChild >= position) ++other.firstChild;
  }
  plan.entries.insert(plan.entries.begin() + position, entry);
  plan.sources.insert(plan.sources.begin() + position, EntrySource{});
}

// Adds a child to directory `parent` at the end of its range (a childless
// directory gets its range at the end of the directory) and returns its index.
uint32_t AddChild(EditPlan& plan, uint32_t parent, const PackEntry& child) {
  const PackEntry& directory = plan.entries[parent];
  // With firstChild 3 and childCount 2 the child goes to index 5, and a directory whose range
  // began at 5 then begins at 6.
  const auto position = directory.childCount == 0 ? static_cast<uint32_t>(plan.entries.size())
                                                  : directory.firstChild + directory.childCount;
  InsertEntry(plan, position, child);
  // The insertion may have moved the vector's storage, so the parent is fetched again instead of
  // through directory.
  PackEntry& grown = plan.entries[parent];
  if (grown.childCount == 0) grown.firstChild = position;
  ++grown.childCount;
  return position;
}

// Marks index and what lies below it, with a stack instead of recursion. An entry already marked
// is not entered again, which ends the walk on a cycle; a caller must therefore not pass in marks
// whose subtrees were not walked. Child ranges must lie within entries.
void MarkSubtree(const std::vector<PackEntry>& entries, uint32_t index, std::vector<bool>& removed) {
  std::vector<uint32_t> pending{index};
  while (!pending.empty()) {
    const uint32_t current = pending.back();
    pending.pop_back();
    if (removed[current]) continue;
    removed[current] = true;
    const PackEntry& entry = entries[current];
    if (!IsDirectory(entry)) continue;
    // Summed in 64 bits, as firstChild + childCount could wrap in 32.
    for (uint64_t child = entry.firstChild; child < uint64_t{entry.firstChild} + entry.childCount; ++child)
      pending.push_back(static_cast<uint32_t>(child));
  }
}

// Removes the marked entries; directories keep the kept part of their ranges.
void RemoveMarked(EditPlan& plan, const std::vector<bool>& removed) {
  // keptBefore[i]: the new index of old index i (or of the next kept entry).
  std::vector<uint32_t> keptBefore(plan.entries.size() + 1, 0);
  // A running count: with index 2 of four entries removed it reads 0, 1, 2, 2, 3. A directory over
  // indices 1 to 3 then gets firstChild 1 and childCount 3 - 1 = 2. The extra last element serves
  // ranges that stop at the end of the directory.
  for (size_t i = 0; i < plan.entries.size(); ++i) keptBefore[i + 1] = keptBefore[i] + (removed[i] ? 0 : 1);
  if (keptBefore.back() == plan.entries.size()) return;
  EditPlan kept;
  kept.header = plan.header;
  kept.oldHead = std::move(plan.oldHead);
  for (size_t i = 0; i < plan.entries.size(); ++i) {
    if (removed[i]) continue;
    PackEntry entry = plan.entries[i];
    if (IsDirectory(entry)) {
      const uint32_t first = std::min<uint32_t>(entry.firstChild, static_cast<uint32_t>(plan.entries.size()));
      const uint32_t end =
          first + std::min<uint32_t>(entry.childCount, static_cast<uint32_t>(plan.entries.size()) - first);
      entry.firstChild = keptBefore[first];
      entry.childCount = keptBefore[end] - keptBefore[first];
    }
    kept.entries.push_back(entry);
    kept.sources.push_back(plan.sources[i]);
  }
  // The contents of removed entries stay unused; kept sources keep their slots.
  kept.newContents = std::move(plan.newContents);
  kept.stage = plan.stage;
  plan = std::move(kept);
}

bool ReadExactly(std::FILE* in, uint8_t* bytes, size_t length) {
  return std::fread(bytes, 1, length, in) == length;
}

}  // namespace

// Any earlier plan is dropped first, its stage file setting included. Without salvaged, a single
// problem makes this fail, with the reason in problems and no error text for it. With salvaged,
// the plan is repaired and each repair adds a line, but a pack for which LeavesNoTree holds still
// fails.
bool PlanCompact(std::FILE* in, uint64_t fileLength, EditPlan& plan, std::vector<PackProblem>& problems,
                 std::string& error, std::vector<std::string>* salvaged) {
  plan = EditPlan{};
  const auto readAt = [&](uint64_t offset, uint8_t* bytes, size_t length) {
    if (SeekStream(in, static_cast<int64_t>(offset), SEEK_SET) == 0 && ReadExactly(in, bytes, length))
      return true;
    error = offset == 0 ? "cannot read the header" : "cannot read the directory";
    return false;
  };
  PackDirectory head;
  const bool read = InspectPackDirectory(fileLength, readAt, head);
  problems = std::move(head.problems);
  if (!read) return false;
  if (LeavesNoTree(problems) || (!problems.empty() && salvaged == nullptr)) return false;
  plan.header = head.header;
  plan.oldHead = std::move(head.head);
  plan.entries = std::move(head.entries);
  plan.sources.resize(plan.entries.size());
  for (size_t i = 0; i < plan.entries.size(); ++i) {
    const PackEntry& entry = plan.entries[i];
    if (!IsDirectory(entry))
      plan.sources[i] = {.oldOffset = entry.dataOffset, .length = BytesReadFrom(entry)};
  }
  if (problems.empty()) return true;
  std::vector<bool> dropped(plan.entries.size(), false);
  // Problems name entries by their old index, so entries to drop are just marked in the loop and
  // removed in one pass after it.
  for (const PackProblem& problem : problems) {
    char where[24];
    std::snprintf(where, sizeof where, "entry %08" PRIx32, problem.entryIndex);
    if (problem.code == PackProblemCode::kDirectoryCrcMismatch) {
      salvaged->push_back("directoryCrc did not match: the directory is kept as it stands, with a new CRC");
    } else if (problem.code == PackProblemCode::kChildRangeOutside) {
      PackEntry& directory = plan.entries[problem.entryIndex];
      const auto count = static_cast<uint32_t>(plan.entries.size());
      // With 6 entries, an overlong range from 4 is cut to childCount 2, and a firstChild of 9
      // becomes 6 with childCount 0.
      directory.firstChild = std::min(directory.firstChild, count);
      directory.childCount = count - directory.firstChild;
      salvaged->push_back(std::string(where) + ": child range cut at the end of the directory");
    } else if (problem.code == PackProblemCode::kDataRangeOutside) {
      dropped[problem.entryIndex] = true;
      salvaged->push_back(std::string(where) + ": dropped, its data range passes the end of the pack");
    }
  }
  RemoveMarked(plan, dropped);
  return true;
}

bool PlanReplace(EditPlan& plan, std::string_view path, std::vector<uint8_t> contents, std::string& error) {
  const uint32_t index = FindEntry(plan.entries, LowerPath(path));
  if (index == kNoEntry || LowerPath(path).empty()) {
    error = "no file " + Windows1252ToUtf8(path) + " in the pack";
    return false;
  }
  if (IsDirectory(plan.entries[index])) {
    error = Windows1252ToUtf8(path) + " is a directory in the pack";
    return false;
  }
  return PlanReplaceAt(plan, index, std::move(contents), error);
}

// Index 0 is the root, which cannot be replaced. A file of the compressed kind is handed on to be
// compressed again.
bool PlanReplaceAt(EditPlan& plan, uint32_t index, std::vector<uint8_t> contents, std::string& error) {
  if (index == 0 || index >= plan.entries.size() || IsDirectory(plan.entries[index])) {
    char number[16];
    std::snprintf(number, sizeof number, "%08" PRIx32, index);
    error = "entry " + std::string(number) + " is no file of the pack";
    return false;
  }
  const bool compress = EntryKind(plan.entries[index]) == kKindCompressed;
  return SetNewContents(plan, index, std::move(contents), compress, error);
}

// Walks the path from the root by components and adds the directories that are missing. For
// gfx/new/a.txt in a pack that has gfx, it steps into gfx, adds new as an empty directory and
// a.txt as its child, then sets the contents. Components are matched by the CRC of their
// lower-cased name.
bool PlanAdd(EditPlan& plan, std::string_view path, std::vector<uint8_t> contents, bool compress,
             std::string& error) {
  const std::string lower = LowerPath(path);
  uint32_t current = 0;
  size_t start = 0;
  while (true) {
    const size_t separator = lower.find('/', start);
    const std::string_view component = std::string_view(lower).substr(start, separator - start);
    if (component.empty() || component == "." || component == "..") {
      error = "cannot add " + Windows1252ToUtf8(path) + ": empty, '.' or '..' name component";
      return false;
    }
    const uint32_t found = ScanChildren(plan.entries, plan.entries[current], NameCrc(component));
    const bool last = separator == std::string::npos;
    // Two clashes end here: the last component exists already, as a file or a directory, or a file
    // stands where the path needs a directory.
    if (found != kNoEntry && (last || !IsDirectory(plan.entries[found]))) {
      error = "cannot add " + Windows1252ToUtf8(path) + ": " + Windows1252ToUtf8(path.substr(0, separator)) +
              " is already in the pack";
      return false;
    }
    PackEntry entry{};
    entry.nameCrc = NameCrc(component);
    if (last) {
      const uint32_t added = AddChild(plan, current, entry);
      return SetNewContents(plan, added, std::move(contents), compress, error);
    }
    if (found != kNoEntry) {
      current = found;
    } else {
      entry.flags = kFlagDirectory;
      current = AddChild(plan, current, entry);
    }
    start = separator + 1;
  }
}

bool PlanRemove(EditPlan& plan, std::string_view path, std::string& error) {
  const std::string lower = LowerPath(path);
  // An empty path is turned away before the lookup, so it cannot remove the root.
  const uint32_t index = lower.empty() ? kNoEntry : FindEntry(plan.entries, lower);
  if (index == kNoEntry) {
    error = "no entry " + Windows1252ToUtf8(path) + " in the pack";
    return false;
  }
  std::vector<bool> removed(plan.entries.size(), false);
  MarkSubtree(plan.entries, index, removed);
  RemoveMarked(plan, removed);
  return true;
}

void PlanRemoveEntries(EditPlan& plan, const std::vector<bool>& removed) {
  // Marks go to a second vector: MarkSubtree stops at an entry already marked, so walking on
  // removed itself would skip the children. One removal at the end keeps the caller's indices
  // valid until then.
  std::vector<bool> subtrees(plan.entries.size(), false);
  // The root stays, whatever is marked.
  for (uint32_t i = 1; i < plan.entries.size() && i < removed.size(); ++i) {
    if (removed[i]) MarkSubtree(plan.entries, i, subtrees);
  }
  RemoveMarked(plan, subtrees);
}

namespace {

// One piece of an edited pack's data area: bytes copied from the old pack, or
// one of the plan's new contents.
struct Piece {
  bool fromOldPack;
  uint64_t oldOffset;  // or the index of the new contents
  uint64_t length;
};

// Where the edited pack's data goes: its entries with their new offsets (valid
// where end fits the format), the pieces in order, and the pack's length.
struct EditLayout {
  std::vector<PackEntry> entries;
  std::vector<Piece> pieces;
  uint64_t end = 0;
};

// Lays out the data in entry order; a range that several entries share is
// written once.
EditLayout LayOut(const EditPlan& plan) {
  EditLayout layout{.entries = plan.entries, .pieces = {}, .end = 0};
  std::vector<PackEntry>& entries = layout.entries;
  std::vector<Piece>& pieces = layout.pieces;
  // Keyed by old offset and length: two entries that both read 50 bytes at 1000 share one copy,
  // while ranges that merely overlap are written separately.
  std::map<std::pair<uint64_t, uint32_t>, uint64_t> placed;
  uint64_t& end = layout.end;
  end = DirectoryEnd(static_cast<uint32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    if (IsDirectory(entries[i])) continue;
    const EntrySource& source = plan.sources[i];
    uint64_t offset = end;
    if (!source.fromOldPack) {
      const uint64_t length = plan.newContents[source.newContents].length;
      pieces.push_back({false, source.newContents, length});
      end += length;
    } else if (source.length > 0) {
      const auto [at, inserted] = placed.try_emplace({source.oldOffset, source.length}, end);
      offset = at->second;
      if (inserted) {
        // Ranges that neighbour each other in both packs become one copy.
        Piece* last = pieces.empty() || !pieces.back().fromOldPack ? nullptr : &pieces.back();
        // A piece of 50 bytes from 1000, followed by a range of 30 from 1050, grows to one piece
        // of 80.
        if (last != nullptr && last->oldOffset + last->length == source.oldOffset && offset == end)
          last->length += source.length;
        else
          pieces.push_back({true, source.oldOffset, source.length});
        end += source.length;
      }
    }
    // The cast cuts an offset beyond 32 bits, so end must be checked before the entries are used,
    // as WriteEditedPack does.
    entries[i].dataOffset = static_cast<uint32_t>(offset);
  }
  return layout;
}

}  // namespace

uint64_t EditedPackLength(const EditPlan& plan) { return LayOut(plan).end; }

// Works out the length without changing the plan. Each name costs one entry and each missing
// folder one more: new/a.txt and New\b.txt in a pack without new need three, as the set holds that
// folder once.
uint64_t LengthAfterAdding(const EditPlan& plan, std::span<const std::string> names, uint64_t bytes) {
  std::set<std::string> newFolders;
  for (const std::string& name : names) {
    const std::string lower = LowerPath(name);
    for (size_t slash = lower.find('/'); slash != std::string::npos; slash = lower.find('/', slash + 1)) {
      std::string folder = lower.substr(0, slash);
      if (FindEntry(plan.entries, folder) == kNoEntry) newFolders.insert(std::move(folder));
    }
  }
  return EditedPackLength(plan) + uint64_t{kEntrySize} * (names.size() + newFolders.size()) + bytes;
}

// Writes head and data in one forward pass, so out should stand at the start of the new pack, and
// in must be the pack the plan was made from. The size is checked before the first byte is
// written; a later failure can leave part of a pack in out. advance is passed on for copies from
// the old pack, not for new contents.
bool WriteEditedPack(const EditPlan& plan, std::FILE* in, std::FILE* out, std::string& error,
                     const std::function<void(uint64_t bytes)>& advance) {
  const EditLayout layout = LayOut(plan);
  if (layout.end > kLargestPack) {
    error = PackTooLarge(layout.end);
    return false;
  }
  const std::vector<PackEntry>& entries = layout.entries;
  const std::vector<Piece>& pieces = layout.pieces;

  const std::vector<uint8_t> head = EncodeHead(plan.header.word0, plan.header.word1, entries);
  errno = 0;
  if (std::fwrite(head.data(), 1, head.size(), out) != head.size()) {
    error = WithSystemReason("cannot write the directory", errno);
    return false;
  }

  // The copies and the new contents, in the order laid out above; staged
  // contents are copied from the stage file as the old bytes are from the pack.
  if (plan.stage != nullptr && std::fflush(plan.stage) != 0) {
    error = WithSystemReason("cannot read the new contents back from their temporary file", errno);
    return false;
  }
  std::vector<uint8_t> buffer;  // made by the first copy that goes through a buffer
  for (const Piece& piece : pieces) {
    if (piece.fromOldPack) {
      if (!CopyStreamRange(in, piece.oldOffset, out, piece.length, buffer, error, advance)) return false;
      continue;
    }
    const NewContents& contents = plan.newContents[piece.oldOffset];
    // The plan's stage, not the slot, tells where the bytes are, so stage must be set before the
    // first new contents and stay the same afterwards.
    if (plan.stage != nullptr) {
      if (!CopyStreamRange(plan.stage, contents.stageOffset, out, contents.length, buffer, error))
        return false;
      continue;
    }
    // An empty file has no bytes to write (and its vector no storage to hand to fwrite).
    errno = 0;
    if (!contents.bytes.empty() &&
        std::fwrite(contents.bytes.data(), 1, contents.bytes.size(), out) != contents.bytes.size()) {
      error = WithSystemReason("cannot write the new contents", errno);
      return false;
    }
  }
  return true;
}

}  // namespace packformat

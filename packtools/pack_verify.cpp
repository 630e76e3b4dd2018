/*
 * Checks a whole pack held in memory and puts what it finds into words. VerifyPack starts from the
 * problems ReadPackDirectory reports and, when header and directory fit, adds the tree walk, the
 * dead-space count and the checks of each entry, then sorts the problems by entry. Only at the end
 * does it ask whether a file with problems is another kind of archive. What a problem's expected
 * and found values mean depends on its code, so the places that fill them and the sentences that
 * print them must change together.
 */
#include "packtools/pack_verify.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <string_view>

#include "packformat/checksums.h"
#include "packformat/lzo_codec.h"
#include "packformat/pack_tree.h"
#include "packtools/content_kind.h"

namespace packformat {
namespace {

// A decode buffer that grows on demand and reports allocation failure instead
// of throwing.
class DecodeBuffer {
 public:
  // The memory stays valid until a later call has to grow it, and its old contents are not carried
  // over. The caller gets at least length bytes, uninitialised when newly allocated.
  uint8_t* Reserve(uint64_t length) {
    // A request for 0 bytes on a fresh buffer would otherwise return null, which the caller takes
    // for a failed allocation.
    length = std::max<uint64_t>(length, 1);
    if (length > capacity_) {
      if (length > SIZE_MAX) return nullptr;
      bytes_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
      // After a failure the old block is gone too, so the capacity must drop to 0; a later,
      // smaller request then allocates again instead of returning null.
      capacity_ = bytes_ ? length : 0;
    }
    return bytes_.get();
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  uint64_t capacity_ = 0;
};

void CheckStream(std::span<const uint8_t> stream, uint32_t index, const PackEntry& entry,
                 DecodeBuffer& buffer, std::vector<PackProblem>& problems) {
  // The room is limited by the stream's length, so a damaged unpackedSize alone cannot cause a
  // huge allocation.
  const uint64_t room = DecodeRoom(entry, stream.size());
  uint8_t* out = buffer.Reserve(room);
  if (out == nullptr) {
    problems.push_back({PackProblemCode::kDecodeBufferUnavailable, index, room, 0});
    return;
  }
  PackProblem problem{};
  if (!DecodeStream(stream, index, entry, std::span(out, static_cast<size_t>(room)), problem))
    problems.push_back(problem);
}

void CountEntry(const PackEntry& entry, PackSummary& summary) {
  if (IsDirectory(entry)) {
    ++summary.directoryCount;
    return;
  }
  // An entry of unknown kind that is no directory is counted here as well, by what IsCompressed
  // says of it.
  ++(IsCompressed(entry) ? summary.compressedFileCount : summary.storedFileCount);
  // These are sums over entries: files that share stored bytes count them once each, whereas
  // CountDeadBytes counts shared bytes once.
  summary.unpackedBytes += entry.unpackedSize;
  summary.storedBytes += entry.storedSize;
}

// Kind, sizes, dataSum and the stream of one entry. Data checks run only when
// the entry's data range lies inside the pack.
void CheckEntry(std::span<const uint8_t> pack, uint32_t index, const PackEntry& entry, bool dataInside,
                DecodeBuffer& buffer, std::vector<PackProblem>& problems) {
  const uint32_t kind = EntryKind(entry);
  // An unknown kind is reported but does not end the checks. The entry goes on as whatever
  // IsDirectory and IsCompressed take it for.
  if (kind != kKindStored && kind != kKindCompressed && kind != kKindDirectory) {
    problems.push_back({PackProblemCode::kUnknownKind, index, 0, kind});
  }
  if (IsDirectory(entry)) return;
  const bool compressed = IsCompressed(entry);
  // A stored file's bytes are its contents, so both sizes must agree.
  if (!compressed && entry.storedSize != entry.unpackedSize) {
    problems.push_back({PackProblemCode::kStoredSizeMismatch, index, entry.unpackedSize, entry.storedSize});
  }
  if (compressed && entry.storedSize > InPlaceCapacity(entry.unpackedSize)) {
    problems.push_back(
        {PackProblemCode::kOverInPlaceLimit, index, InPlaceCapacity(entry.unpackedSize), entry.storedSize});
  }
  // The subspan below is undefined for a range that passes the end of the pack, so nothing after
  // this line may run for such an entry.
  if (!dataInside) return;
  const std::span<const uint8_t> stored = pack.subspan(entry.dataOffset, entry.storedSize);
  const uint32_t sum = Summ(stored.data(), stored.size());
  if (sum != entry.dataSum)
    problems.push_back({PackProblemCode::kDataSumMismatch, index, entry.dataSum, sum});
  // The stream is decoded even when the sum did not match, so one entry can report both problems.
  if (compressed) CheckStream(stored, index, entry, buffer, problems);
}

// Every directory reached from the root whose child range holds the root or
// one of its own ancestors, so that paths can go round. A depth-first walk in
// which each directory is entered once: the ancestors of a directory are
// exactly the directories on the walk's stack when it is entered. Ordered sets
// of the unvisited directories and of the stack keep the walk at n log n even
// when every range spans the whole directory.
void FindCycles(std::span<const PackEntry> entries, std::vector<PackProblem>& problems) {
  if (entries.empty() || !IsDirectory(entries[0])) return;
  // The end of a child range, exclusive. Adding in 64 bits keeps a large firstChild plus
  // childCount from wrapping round to a small number, and the clip keeps the range inside the
  // directory.
  const auto childEnd = [&](const PackEntry& directory) {
    return std::min<uint64_t>(uint64_t{directory.firstChild} + directory.childCount, entries.size());
  };
  std::set<uint32_t> unvisited;
  // Starts at 1 because the root is entered by hand below and must not be entered again as a
  // child.
  for (uint32_t i = 1; i < entries.size(); ++i) {
    if (IsDirectory(entries[i])) unvisited.insert(i);
  }
  std::set<uint32_t> onStack;
  std::vector<uint32_t> stack;
  // The index goes on the stack before the test, so a directory that lists itself is caught too.
  // The smallest stacked index not below firstChild decides: with 0 and 1 on the stack and entry 1
  // holding children 0 to 1, lower_bound gives 0, which is below the end 2, and entry 1 is
  // reported. Each directory is reported at most once, however many ancestors it lists.
  const auto enter = [&](uint32_t index) {
    stack.push_back(index);
    onStack.insert(index);
    const PackEntry& directory = entries[index];
    const auto ancestor = onStack.lower_bound(directory.firstChild);
    if (ancestor != onStack.end() && *ancestor < childEnd(directory))
      problems.push_back({PackProblemCode::kChildRangeCycle, index, 0, 0});
  };
  enter(0);
  while (!stack.empty()) {
    const PackEntry& directory = entries[stack.back()];
    // Searching again from firstChild is enough to resume a directory, since children already
    // entered have left the set. Each round either enters a directory or leaves one, so the loop
    // ends.
    const auto next = unvisited.lower_bound(directory.firstChild);
    if (next != unvisited.end() && *next < childEnd(directory)) {
      // Copied before the erase, which invalidates the iterator.
      const uint32_t child = *next;
      unvisited.erase(next);
      enter(child);
    } else {
      // The set must be updated first, while stack.back() still names the directory being left.
      onStack.erase(stack.back());
      stack.pop_back();
    }
  }
}

}  // namespace

std::string DeadPercent(const PackSummary& summary) {
  char text[16];
  // An empty pack would divide 0 by 0, so it counts as 0.0 per cent. For 800 dead bytes of 1000
  // the text is "80.0".
  const double percent = summary.packBytes == 0 ? 0.0
                                                : 100.0 * static_cast<double>(summary.deadBytes) /
                                                      static_cast<double>(summary.packBytes);
  std::snprintf(text, sizeof text, "%.1f", percent);
  return text;
}

// With a stream of 41 bytes the bound is 256 * 41 + 4096 = 14592. An unpackedSize of 3000 is used
// as it is, while one of 4294967295 is cut to 14592.
uint64_t DecodeRoom(const PackEntry& entry, uint64_t streamLength) {
  // A literal copies input bytes one to one, and a match spends at least one
  // input byte per 255 bytes of length.
  return std::min<uint64_t>(entry.unpackedSize, 256 * streamLength + 4096);
}

// The size of out is the limit handed to the decoder. On success problem is left untouched, so a
// caller may use it only after false.
bool DecodeStream(std::span<const uint8_t> stream, uint32_t index, const PackEntry& entry,
                  std::span<uint8_t> out, PackProblem& problem) {
  size_t decoded = 0;
  if (!Lzo1xDecompress(stream.data(), stream.size(), out.data(), out.size(), &decoded)) {
    problem = {PackProblemCode::kStreamUndecodable, index, entry.unpackedSize, decoded};
    return false;
  }
  // A stream can end properly and still yield too few bytes, which is a different problem from one
  // that cannot be decoded.
  if (decoded != entry.unpackedSize) {
    problem = {PackProblemCode::kDecodedLengthMismatch, index, entry.unpackedSize, decoded};
    return false;
  }
  return true;
}

std::vector<PackEntry> DecodeDirectory(std::span<const uint8_t> pack) {
  if (pack.size() < kHeaderSize) return {};
  const uint64_t declared = DecodeHeader(pack.data()).entryCount;
  // The division drops an entry that is cut in the middle. An image of 64 bytes that declares four
  // entries gives (64 - 16) / 24 = 2.
  const uint64_t count = std::min<uint64_t>(declared, (pack.size() - kHeaderSize) / kEntrySize);
  return DecodeEntries(pack.subspan(kHeaderSize, static_cast<size_t>(count * kEntrySize)));
}

bool NameForeignArchive(std::span<const uint8_t> head, std::vector<PackProblem>& problems) {
  // The signature alone proves nothing: a file without problems stays a pack, whatever its first
  // bytes are. Callers therefore collect their problems before calling this.
  if (problems.empty()) return false;
  const ArchiveKind archive = SniffArchive(head.first(std::min<size_t>(head.size(), kHeaderSize)));
  if (archive == ArchiveKind::kNone) return false;
  // All earlier problems are replaced, as they describe the file as a pack. The archive's kind
  // travels in found, where FieldText reads it back.
  problems = {{PackProblemCode::kForeignArchive, 0, 0, static_cast<uint64_t>(archive)}};
  return true;
}

bool InspectPackDirectory(uint64_t fileLength, const PackReadAt& readAt, PackDirectory& directory) {
  // When the source fails there is no verdict on the file, so its head is not examined.
  if (!ReadPackDirectory(fileLength, readAt, directory)) return false;
  NameForeignArchive(directory.head, directory.problems);
  return true;
}

PackDirectory InspectPackDirectory(std::span<const uint8_t> pack) {
  PackDirectory directory = ReadPackDirectory(pack);
  NameForeignArchive(directory.head, directory.problems);
  return directory;
}

VerifyReport VerifyPack(std::span<const uint8_t> pack,
                        const std::function<void(const PackEntry&)>& entryDone) {
  VerifyReport report;
  report.summary.packBytes = pack.size();
  // Not InspectPackDirectory, because naming a foreign archive has to wait until the checks below
  // have added their problems.
  const PackDirectory directory = ReadPackDirectory(pack);
  report.summary.entryCount = directory.header.entryCount;
  report.problems = directory.problems;
  if (pack.size() >= kHeaderSize) {
    report.headerRead = true;
    report.word0 = directory.header.word0;
    report.word1 = directory.header.word1;
    report.foreignMark = report.word0 != kWriterMarkWord0 || report.word1 != kWriterMarkWord1;
  }
  // A header or directory that does not fit leaves nothing more to check.
  if (CheckDirectoryFit(pack.size(), directory.header.entryCount) == DirectoryFit::kFits) {
    const std::vector<PackEntry>& entries = directory.entries;
    std::vector<PackProblem>& problems = report.problems;
    // The reader has already tested each data range, so its findings are turned into a flag per
    // entry rather than computed again. Entries without a finding keep true.
    std::vector<bool> dataInside(entries.size(), true);
    // Goes through the reader's own list, since report.problems is the one that grows during the
    // checks.
    for (const PackProblem& problem : directory.problems) {
      if (problem.code == PackProblemCode::kDataRangeOutside) dataInside[problem.entryIndex] = false;
    }
    FindCycles(entries, problems);
    report.summary.deadBytes = CountDeadBytes(pack.size(), entries);
    // One buffer serves all entries, so it is allocated again only when a stream needs more room
    // than those before it.
    DecodeBuffer buffer;
    for (uint32_t i = 0; i < entries.size(); ++i) {
      CountEntry(entries[i], report.summary);
      CheckEntry(pack, i, entries[i], dataInside[i], buffer, problems);
      // Called for directories as well, and only after the entry's own bytes have been summed and
      // decoded.
      if (entryDone) entryDone(entries[i]);
    }
    // Header problems first, then by entry; within an entry, in the order found.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const PackProblem& a, const PackProblem& b) { return a.entryIndex < b.entryIndex; });
  }
  // A copy, because NameForeignArchive overwrites the list it is given; the report is replaced
  // only if it returns true.
  std::vector<PackProblem> problems = report.problems;
  if (NameForeignArchive(directory.head, problems)) {
    // Counts, header words and dead space were read as if the file were a pack, so a fresh report
    // drops them and headerRead becomes false. Only the length is put back.
    report = VerifyReport{};
    report.summary.packBytes = pack.size();
    report.problems = std::move(problems);
  }
  return report;
}

namespace {

// The sentence of each code, in the order of PackProblemCode. {entry} is the
// entry's number, {expected} and {found} the problem's values in decimal
// ({expected:X} and {found:X} as eight hex digits), {archive} the name of
// the archive format found.
constexpr const char* kSentences[] = {
    "header: the pack is {found} bytes, shorter than the header",
    "header: the directory needs {expected} bytes, the pack has {found}",
    "entry {entry}: the root directory is missing",
    "header: directoryCrc is {expected:X}, the directory's CRC-32 is {found:X}",
    "entry {entry}: child range passes the end of the directory",
    "entry {entry}: data range passes the end of the pack",
    "entry {entry}: child range includes the root or an ancestor",
    "entry {entry}: kind {found:X} is none of 0, 1 and 4",
    "entry {entry}: stored file with unpackedSize {expected} but storedSize {found}",
    "entry {entry}: storedSize {found} passes the in-place limit {expected}",
    "entry {entry}: dataSum is {expected:X}, the stored bytes sum to {found:X}",
    "entry {entry}: LZO1X stream does not decode within {expected} bytes",
    "entry {entry}: LZO1X stream decodes to {found} bytes, unpackedSize is {expected}",
    "entry {entry}: cannot allocate {expected} bytes to decode the stream",
    "this is a {archive} archive, not a pack",
};
// Stops the build when a code is added without a sentence. It relies on kForeignArchive being the
// last code and cannot notice two sentences in the wrong order.
static_assert(std::size(kSentences) == static_cast<size_t>(PackProblemCode::kForeignArchive) + 1);

std::string FieldText(const PackProblem& problem, std::string_view field) {
  // The longest text is a 64-bit number in decimal, 20 digits and the terminating zero.
  char text[24];
  const auto expected = static_cast<unsigned long long>(problem.expected);
  const auto found = static_cast<unsigned long long>(problem.found);
  if (field == "entry") {
    std::snprintf(text, sizeof text, "%08" PRIx32, problem.entryIndex);
  } else if (field == "expected" || field == "found") {
    std::snprintf(text, sizeof text, "%llu", field == "expected" ? expected : found);
  } else if (field == "expected:X" || field == "found:X") {
    std::snprintf(text, sizeof text, "%08llX", field == "expected:X" ? expected : found);
  } else {
    // A field name not matched above is taken for {archive}, whose kind is stored in found.
    return ArchiveKindName(static_cast<ArchiveKind>(problem.found));
  }
  return text;
}

}  // namespace

// Copies the sentence piece by piece, replacing each field in braces. For entry 26, "entry
// {entry}: child range passes the end of the directory" gives "entry " first, then "0000001a", and
// the rest is the tail appended after the loop.
std::string DescribePackProblem(const PackProblem& problem) {
  const std::string_view sentence = kSentences[static_cast<size_t>(problem.code)];
  std::string text;
  size_t at = 0;
  while (at < sentence.size()) {
    const size_t open = sentence.find('{', at);
    if (open == std::string_view::npos) break;
    // Each '{' in kSentences needs its '}', as the field's length is computed from this position
    // without a test.
    const size_t close = sentence.find('}', open);
    text.append(sentence.substr(at, open - at));
    text += FieldText(problem, sentence.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  // When a sentence ends in a field, at equals its length here and the tail is empty.
  text.append(sentence.substr(std::min(at, sentence.size())));
  return text;
}

std::string DescribeDamage(const std::string& pack, std::span<const PackProblem> problems) {
  // Only the first problem is spelled out, so the caller's order decides which one the user sees.
  // With an empty list the line ends after the prefix.
  std::string line = pack + (LeavesNoTree(problems) ? ": " : " is damaged: ") +
                     (problems.empty() ? "" : DescribePackProblem(problems.front()));
  // The first problem is already in the line, so three problems give ", and 2 more".
  if (problems.size() > 1)
    line += ", and " + std::to_string(problems.size() - 1) + " more (see pakforge verify)";
  return line;
}

// Sorts the covered ranges by start and sweeps over them once, so bytes that several entries share
// count once. In a pack of 140 bytes, the ranges 0 to 112, 112 to 120 and 116 to 130 cover 112 + 8
// + 10 = 130 bytes and leave 10 dead.
uint64_t CountDeadBytes(uint64_t packLength, std::span<const PackEntry> entries) {
  std::vector<std::pair<uint64_t, uint64_t>> ranges;  // [start, end)
  ranges.emplace_back(0, std::min<uint64_t>(DirectoryEnd(static_cast<uint32_t>(entries.size())), packLength));
  for (const PackEntry& entry : entries) {
    // An offset at or past the end covers nothing. Kept in the list, its end would be clipped to a
    // value that may lie before its start, and the unsigned subtraction below would wrap.
    if (IsDirectory(entry) || entry.storedSize == 0 || entry.dataOffset >= packLength) continue;
    ranges.emplace_back(entry.dataOffset,
                        std::min<uint64_t>(uint64_t{entry.dataOffset} + entry.storedSize, packLength));
  }
  std::sort(ranges.begin(), ranges.end());
  uint64_t covered = 0;
  uint64_t reached = 0;
  for (const auto& [start, end] : ranges) {
    // This range lies wholly in what is already covered; going on would move reached backwards or
    // count bytes again.
    if (end <= reached) continue;
    // Counts only the part beyond reached, so an overlap with earlier ranges is left out.
    covered += end - std::max(start, reached);
    reached = end;
  }
  return packLength - covered;
}

std::string DescribeSummary(const PackSummary& summary) {
  // Only 1 takes the singular, so zero reads "0 entries".
  const auto count = [](uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return count(summary.entryCount, "entry", "entries") + " (" +
         count(summary.directoryCount, "directory", "directories") + ", " +
         count(summary.storedFileCount, "stored file", "stored files") + ", " +
         count(summary.compressedFileCount, "compressed file", "compressed files") + "), " +
         std::to_string(summary.unpackedBytes) + " bytes unpacked, " + std::to_string(summary.storedBytes) +
         " stored, dead space " + std::to_string(summary.deadBytes) + " bytes (" + DeadPercent(summary) +
         " %)";
}

}  // namespace packformat

#include "packtools/pack_verify.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <new>
#include <set>

#include "packformat/checksums.h"
#include "packformat/lzo_codec.h"
#include "packformat/pack_tree.h"
#include "packtools/content_kind.h"

namespace packformat {
namespace {

// The longest output an LZO1X stream of streamLength bytes can decode to. A
// literal copies input bytes one to one, and a match spends at least one input
// byte per 255 bytes of length, so no stream grows by more than 255 times.
// Bounding the decode buffer by it keeps a damaged unpackedSize from asking
// for gigabytes that a short stream could never fill.
uint64_t MaxDecodedLength(uint64_t streamLength) { return 256 * streamLength + 4096; }

// A decode buffer that grows on demand and reports allocation failure instead
// of throwing.
class DecodeBuffer {
 public:
  uint8_t* Reserve(uint64_t length) {
    length = std::max<uint64_t>(length, 1);
    if (length > capacity_) {
      if (length > SIZE_MAX) return nullptr;
      bytes_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
      capacity_ = bytes_ ? length : 0;
    }
    return bytes_.get();
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  uint64_t capacity_ = 0;
};

void CheckStream(std::span<const uint8_t> stream, uint32_t index, const PackEntry& entry,
                 DecodeBuffer& buffer, std::vector<VerifyProblem>& problems) {
  const uint64_t room = std::min<uint64_t>(entry.unpackedSize, MaxDecodedLength(stream.size()));
  uint8_t* out = buffer.Reserve(room);
  if (out == nullptr) {
    problems.push_back({VerifyProblemKind::kDecodeBufferUnavailable, index, room, 0});
    return;
  }
  size_t decoded = 0;
  if (!Lzo1xDecompress(stream.data(), stream.size(), out, static_cast<size_t>(room), &decoded)) {
    problems.push_back({VerifyProblemKind::kStreamUndecodable, index, entry.unpackedSize, decoded});
  } else if (decoded != entry.unpackedSize) {
    problems.push_back({VerifyProblemKind::kDecodedLengthMismatch, index, entry.unpackedSize, decoded});
  }
}

void CountEntry(const PackEntry& entry, PackSummary& summary) {
  if (IsDirectory(entry)) {
    ++summary.directoryCount;
    return;
  }
  ++(IsCompressed(entry) ? summary.compressedFileCount : summary.storedFileCount);
  summary.unpackedBytes += entry.unpackedSize;
  summary.storedBytes += entry.storedSize;
}

// Kind, sizes, dataSum and the stream of one entry. Data checks run only when
// the entry's data range lies inside the pack.
void CheckEntry(std::span<const uint8_t> pack, uint32_t index, const PackEntry& entry, bool dataInside,
                DecodeBuffer& buffer, std::vector<VerifyProblem>& problems) {
  const uint32_t kind = EntryKind(entry);
  if (kind != kKindStored && kind != kKindCompressed && kind != kKindDirectory) {
    problems.push_back({VerifyProblemKind::kUnknownKind, index, 0, kind});
  }
  if (IsDirectory(entry)) return;
  const bool compressed = IsCompressed(entry);
  if (!compressed && entry.storedSize != entry.unpackedSize) {
    problems.push_back({VerifyProblemKind::kStoredSizeMismatch, index, entry.unpackedSize, entry.storedSize});
  }
  if (compressed && entry.storedSize > InPlaceCapacity(entry.unpackedSize)) {
    problems.push_back(
        {VerifyProblemKind::kOverInPlaceLimit, index, InPlaceCapacity(entry.unpackedSize), entry.storedSize});
  }
  if (!dataInside) return;
  const std::span<const uint8_t> stored = pack.subspan(entry.dataOffset, entry.storedSize);
  const uint32_t sum = Summ(stored.data(), stored.size());
  if (sum != entry.dataSum)
    problems.push_back({VerifyProblemKind::kDataSumMismatch, index, entry.dataSum, sum});
  if (compressed) CheckStream(stored, index, entry, buffer, problems);
}

// Every directory reached from the root whose child range holds the root or
// one of its own ancestors, so that paths can go round. A depth-first walk in
// which each directory is entered once: the ancestors of a directory are
// exactly the directories on the walk's stack when it is entered. Ordered sets
// of the unvisited directories and of the stack keep the walk at n log n even
// when every range spans the whole directory.
void FindCycles(std::span<const PackEntry> entries, std::vector<VerifyProblem>& problems) {
  if (entries.empty() || !IsDirectory(entries[0])) return;
  const auto childEnd = [&](const PackEntry& directory) {
    return std::min<uint64_t>(uint64_t{directory.firstChild} + directory.childCount, entries.size());
  };
  std::set<uint32_t> unvisited;
  for (uint32_t i = 1; i < entries.size(); ++i) {
    if (IsDirectory(entries[i])) unvisited.insert(i);
  }
  std::set<uint32_t> onStack;
  std::vector<uint32_t> stack;
  const auto enter = [&](uint32_t index) {
    stack.push_back(index);
    onStack.insert(index);
    const PackEntry& directory = entries[index];
    const auto ancestor = onStack.lower_bound(directory.firstChild);
    if (ancestor != onStack.end() && *ancestor < childEnd(directory))
      problems.push_back({VerifyProblemKind::kChildRangeCycle, index, 0, 0});
  };
  enter(0);
  while (!stack.empty()) {
    const PackEntry& directory = entries[stack.back()];
    const auto next = unvisited.lower_bound(directory.firstChild);
    if (next != unvisited.end() && *next < childEnd(directory)) {
      const uint32_t child = *next;
      unvisited.erase(next);
      enter(child);
    } else {
      onStack.erase(stack.back());
      stack.pop_back();
    }
  }
}

}  // namespace

std::string DeadPercent(const PackSummary& summary) {
  char text[16];
  const double percent = summary.packBytes == 0 ? 0.0
                                                : 100.0 * static_cast<double>(summary.deadBytes) /
                                                      static_cast<double>(summary.packBytes);
  std::snprintf(text, sizeof text, "%.1f", percent);
  return text;
}

std::vector<PackEntry> DecodeDirectory(std::span<const uint8_t> pack) {
  if (pack.size() < kHeaderSize) return {};
  const uint64_t declared = DecodeHeader(pack.data()).entryCount;
  const uint64_t count = std::min<uint64_t>(declared, (pack.size() - kHeaderSize) / kEntrySize);
  return DecodeEntries(pack.subspan(kHeaderSize, static_cast<size_t>(count * kEntrySize)));
}

bool FindArchiveProblem(std::span<const uint8_t> firstBytes, VerifyProblem& problem) {
  const ArchiveKind archive = SniffArchive(firstBytes);
  if (archive == ArchiveKind::kNone) return false;
  problem = {VerifyProblemKind::kForeignArchive, 0, 0, static_cast<uint64_t>(archive)};
  return true;
}

bool FindHeaderProblem(std::span<const uint8_t> pack, VerifyProblem& problem) {
  const uint32_t entryCount = pack.size() >= kHeaderSize ? DecodeHeader(pack.data()).entryCount : 0;
  switch (CheckDirectoryFit(pack.size(), entryCount)) {
    case DirectoryFit::kHeaderTooShort:
      problem = {VerifyProblemKind::kHeaderTooShort, 0, kHeaderSize, pack.size()};
      break;
    case DirectoryFit::kDirectoryTooShort:
      problem = {VerifyProblemKind::kDirectoryTooShort, 0, DirectoryEnd(entryCount), pack.size()};
      break;
    case DirectoryFit::kFits:
      // An archive whose first bytes happen to fit as a header has no root.
      if (entryCount != 0 && IsDirectory(DecodeEntry(pack.data() + kHeaderSize))) return false;
      return FindArchiveProblem(pack.first(kHeaderSize), problem);
  }
  // An archive given by mistake is named, not measured as a pack.
  FindArchiveProblem(pack.first(std::min<size_t>(pack.size(), kHeaderSize)), problem);
  return true;
}

VerifyReport VerifyPack(std::span<const uint8_t> pack,
                        const std::function<void(const PackEntry&)>& entryDone) {
  VerifyReport report;
  report.summary.packBytes = pack.size();
  std::vector<VerifyProblem>& problems = report.problems;
  const uint32_t entryCount = pack.size() >= kHeaderSize ? DecodeHeader(pack.data()).entryCount : 0;
  report.summary.entryCount = entryCount;
  VerifyProblem headerProblem;
  const bool headerProblemFound = FindHeaderProblem(pack, headerProblem);
  if (headerProblemFound && headerProblem.kind == VerifyProblemKind::kForeignArchive) {
    report.summary.entryCount = 0;
  } else if (pack.size() >= kHeaderSize) {
    const PackHeader header = DecodeHeader(pack.data());
    report.headerRead = true;
    report.word0 = header.word0;
    report.word1 = header.word1;
    report.foreignMark = header.word0 != kWriterMarkWord0 || header.word1 != kWriterMarkWord1;
  }
  if (headerProblemFound) {
    problems.push_back(headerProblem);
    return report;
  }

  const PackHeader header = DecodeHeader(pack.data());
  const uint32_t crc = Crc32(pack.data() + kHeaderSize, uint64_t{kEntrySize} * entryCount);
  if (crc != header.directoryCrc) {
    problems.push_back({VerifyProblemKind::kDirectoryCrcMismatch, 0, header.directoryCrc, crc});
  }
  const std::vector<PackEntry> entries = DecodeDirectory(pack);
  if (entries.empty() || !IsDirectory(entries[0])) {
    problems.push_back({VerifyProblemKind::kNoRootDirectory, 0, 0, 0});
  }

  std::vector<bool> dataInside(entries.size(), true);
  for (const PackProblem& range : FindDirectoryProblems(entries, pack.size())) {
    const bool children = range.kind == PackProblemKind::kChildRangeOutside;
    problems.push_back(
        {children ? VerifyProblemKind::kChildRangeOutside : VerifyProblemKind::kDataRangeOutside,
         range.entryIndex, 0, 0});
    if (!children) dataInside[range.entryIndex] = false;
  }
  FindCycles(entries, problems);
  report.summary.deadBytes = CountDeadBytes(pack.size(), entries);
  DecodeBuffer buffer;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    CountEntry(entries[i], report.summary);
    CheckEntry(pack, i, entries[i], dataInside[i], buffer, problems);
    if (entryDone) entryDone(entries[i]);
  }
  // Header problems first, then by entry; within an entry, in the order found.
  std::stable_sort(problems.begin(), problems.end(), [](const VerifyProblem& a, const VerifyProblem& b) {
    return a.entryIndex < b.entryIndex;
  });
  VerifyProblem archiveProblem;
  if (!problems.empty() && FindArchiveProblem(pack.first(kHeaderSize), archiveProblem)) {
    report = VerifyReport{};
    report.summary.packBytes = pack.size();
    report.problems = {archiveProblem};
  }
  return report;
}

std::string DescribeVerifyProblem(const VerifyProblem& problem) {
  using Kind = VerifyProblemKind;
  if (problem.kind == Kind::kChildRangeOutside || problem.kind == Kind::kDataRangeOutside) {
    const bool children = problem.kind == Kind::kChildRangeOutside;
    return DescribeProblem(
        {children ? PackProblemKind::kChildRangeOutside : PackProblemKind::kDataRangeOutside,
         problem.entryIndex});
  }
  if (problem.kind == Kind::kForeignArchive) {
    return std::string("this is a ") + ArchiveKindName(static_cast<ArchiveKind>(problem.found)) +
           " archive, not a pack";
  }
  const unsigned long long expected = problem.expected;
  const unsigned long long found = problem.found;
  char text[160];
  const int prefix = (problem.kind == Kind::kHeaderTooShort || problem.kind == Kind::kDirectoryTooShort ||
                      problem.kind == Kind::kDirectoryCrcMismatch)
                         ? std::snprintf(text, sizeof text, "header: ")
                         : std::snprintf(text, sizeof text, "entry %08" PRIx32 ": ", problem.entryIndex);
  char* rest = text + prefix;
  const size_t room = sizeof text - prefix;
  switch (problem.kind) {
    case Kind::kHeaderTooShort:
      std::snprintf(rest, room, "the pack is %llu bytes, shorter than the header", found);
      break;
    case Kind::kDirectoryTooShort:
      std::snprintf(rest, room, "the directory needs %llu bytes, the pack has %llu", expected, found);
      break;
    case Kind::kDirectoryCrcMismatch:
      std::snprintf(rest, room, "directoryCrc is %08llX, the directory's CRC-32 is %08llX", expected, found);
      break;
    case Kind::kNoRootDirectory:
      std::snprintf(rest, room, "the root directory is missing");
      break;
    case Kind::kUnknownKind:
      std::snprintf(rest, room, "kind %08llX is none of 0, 1 and 4", found);
      break;
    case Kind::kStoredSizeMismatch:
      std::snprintf(rest, room, "stored file with unpackedSize %llu but storedSize %llu", expected, found);
      break;
    case Kind::kOverInPlaceLimit:
      std::snprintf(rest, room, "storedSize %llu passes the in-place limit %llu", found, expected);
      break;
    case Kind::kDataSumMismatch:
      std::snprintf(rest, room, "dataSum is %08llX, the stored bytes sum to %08llX", expected, found);
      break;
    case Kind::kStreamUndecodable:
      std::snprintf(rest, room, "LZO1X stream does not decode within %llu bytes", expected);
      break;
    case Kind::kDecodedLengthMismatch:
      std::snprintf(rest, room, "LZO1X stream decodes to %llu bytes, unpackedSize is %llu", found, expected);
      break;
    case Kind::kDecodeBufferUnavailable:
      std::snprintf(rest, room, "cannot allocate %llu bytes to decode the stream", expected);
      break;
    case Kind::kChildRangeCycle:
      std::snprintf(rest, room, "child range includes the root or an ancestor");
      break;
    case Kind::kChildRangeOutside:
    case Kind::kDataRangeOutside:
    case Kind::kForeignArchive:
      break;
  }
  return text;
}

std::vector<VerifyProblem> FindMountProblems(std::span<const uint8_t> head, uint64_t fileLength) {
  std::vector<VerifyProblem> problems;
  const uint32_t entryCount = head.size() >= kHeaderSize ? DecodeHeader(head.data()).entryCount : 0;
  switch (CheckDirectoryFit(fileLength, entryCount)) {
    case DirectoryFit::kHeaderTooShort:
      return {{VerifyProblemKind::kHeaderTooShort, 0, kHeaderSize, fileLength}};
    case DirectoryFit::kDirectoryTooShort:
      return {{VerifyProblemKind::kDirectoryTooShort, 0, DirectoryEnd(entryCount), fileLength}};
    case DirectoryFit::kFits:
      break;
  }
  if (head.size() < DirectoryEnd(entryCount))
    return {{VerifyProblemKind::kDirectoryTooShort, 0, DirectoryEnd(entryCount), head.size()}};
  const uint32_t crc = Crc32(head.data() + kHeaderSize, uint64_t{kEntrySize} * entryCount);
  const uint32_t stored = DecodeHeader(head.data()).directoryCrc;
  if (crc != stored) problems.push_back({VerifyProblemKind::kDirectoryCrcMismatch, 0, stored, crc});
  const std::vector<PackEntry> entries =
      DecodeEntries(head.subspan(kHeaderSize, size_t{kEntrySize} * entryCount));
  if (entries.empty() || !IsDirectory(entries[0]))
    problems.push_back({VerifyProblemKind::kNoRootDirectory, 0, 0, 0});
  for (const PackProblem& range : FindDirectoryProblems(entries, fileLength)) {
    const bool children = range.kind == PackProblemKind::kChildRangeOutside;
    problems.push_back(
        {children ? VerifyProblemKind::kChildRangeOutside : VerifyProblemKind::kDataRangeOutside,
         range.entryIndex, 0, 0});
  }
  return problems;
}

std::string DescribeDamage(const std::string& pack, std::span<const VerifyProblem> problems) {
  std::string line =
      pack + " is damaged: " + (problems.empty() ? "" : DescribeVerifyProblem(problems.front()));
  if (problems.size() > 1)
    line += ", and " + std::to_string(problems.size() - 1) + " more (see pakforge verify)";
  return line;
}

uint64_t CountDeadBytes(uint64_t packLength, std::span<const PackEntry> entries) {
  std::vector<std::pair<uint64_t, uint64_t>> ranges;  // [start, end)
  ranges.emplace_back(0, std::min<uint64_t>(DirectoryEnd(static_cast<uint32_t>(entries.size())), packLength));
  for (const PackEntry& entry : entries) {
    if (IsDirectory(entry) || entry.storedSize == 0 || entry.dataOffset >= packLength) continue;
    ranges.emplace_back(entry.dataOffset,
                        std::min<uint64_t>(uint64_t{entry.dataOffset} + entry.storedSize, packLength));
  }
  std::sort(ranges.begin(), ranges.end());
  uint64_t covered = 0;
  uint64_t reached = 0;
  for (const auto& [start, end] : ranges) {
    if (end <= reached) continue;
    covered += end - std::max(start, reached);
    reached = end;
  }
  return packLength - covered;
}

std::string DescribeSummary(const PackSummary& summary) {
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

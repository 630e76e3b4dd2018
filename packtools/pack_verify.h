// Checking a whole pack image: every limit a reader relies on, and that every
// stored byte still matches its entry. Works on damaged images without reading
// outside them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "packformat/pack_format.h"

namespace packformat {

enum class VerifyProblemKind {
  kHeaderTooShort,           // found: the file's length
  kDirectoryTooShort,        // expected: header plus directory length; found: the file's length
  kNoRootDirectory,          // entryCount is 0 or entry 0 is not a directory
  kDirectoryCrcMismatch,     // expected: directoryCrc as stored; found: Crc32 of the directory
  kChildRangeOutside,        // a directory's children pass entryCount
  kChildRangeCycle,          // a directory reached from the root lists the root or one of its ancestors
  kDataRangeOutside,         // a file's bytes pass the end of the pack
  kUnknownKind,              // found: the u32 at entry offset 4 (not 0, 1 or 4)
  kStoredSizeMismatch,       // stored file; expected: unpackedSize; found: storedSize
  kOverInPlaceLimit,         // compressed file; expected: the in-place limit; found: storedSize
  kDataSumMismatch,          // expected: dataSum as stored; found: Summ of the stored bytes
  kStreamUndecodable,        // compressed file; expected: unpackedSize (the decoder's room)
  kDecodedLengthMismatch,    // compressed file; expected: unpackedSize; found: bytes decoded
  kDecodeBufferUnavailable,  // expected: the bytes the decoder needed but could not get
  kForeignArchive,           // found: the ArchiveKind whose signature the file begins with
};

struct VerifyProblem {
  VerifyProblemKind kind;
  uint32_t entryIndex;  // the entry concerned; 0 for header problems
  uint64_t expected;    // meaning per kind, see above
  uint64_t found;
};

// Counts over the entries that could be read.
struct PackSummary {
  uint32_t entryCount = 0;
  uint32_t directoryCount = 0;
  uint32_t storedFileCount = 0;
  uint32_t compressedFileCount = 0;
  uint64_t unpackedBytes = 0;  // sum of unpackedSize over file entries
  uint64_t storedBytes = 0;    // sum of storedSize over file entries
  uint64_t packBytes = 0;      // the pack's length
  // Bytes that neither the header, the directory nor any file's stored range
  // (inside the pack) covers: what pakmill /P rounds leave behind.
  uint64_t deadBytes = 0;
};

struct VerifyReport {
  PackSummary summary;
  uint32_t word0 = 0;  // header words 0 and 1 as stored
  uint32_t word1 = 0;
  // Words 0 and 1 are not kWriterMarkWord0 and kWriterMarkWord1: not a
  // problem (nothing reads them), but reported.
  bool foreignMark = false;
  // The header was read as a pack's: false when the file is too short for it
  // or is another kind of archive (word0, word1 and foreignMark then mean nothing).
  bool headerRead = false;
  std::vector<VerifyProblem> problems;  // empty for a sound pack, in entry order
};

// A file that fails the pack's checks and begins with an archive's signature
// is that archive: kForeignArchive, and false otherwise.
bool FindArchiveProblem(std::span<const uint8_t> firstBytes, VerifyProblem& problem);

// Checks the header and directory against the image's length, directoryCrc,
// each entry's kind, child range, data range and sizes, that no directory
// reached from the root lists the root or an ancestor, each file's dataSum,
// and that each compressed file decodes to exactly unpackedSize bytes. A file
// with problems that begins with an archive's signature has the one problem
// kForeignArchive. entryDone, when given, hears of each entry once its bytes
// are checked (a mapped reader gives their pages back).
VerifyReport VerifyPack(std::span<const uint8_t> pack,
                        const std::function<void(const PackEntry& entry)>& entryDone = {});

// kHeaderTooShort or kDirectoryTooShort when the image cannot hold its header
// or its whole directory, kForeignArchive instead when it then begins with
// the signature of an archive format; false when both fit.
bool FindHeaderProblem(std::span<const uint8_t> pack, VerifyProblem& problem);

// The directory entries that lie wholly inside the image: all entryCount of
// them for a sound pack, fewer when the image is cut short.
std::vector<PackEntry> DecodeDirectory(std::span<const uint8_t> pack);

// The checks the game's mount makes, on the pack's first bytes (head: at
// least header and directory when the file holds them) and its real length:
// the header and directory fit, directoryCrc, a root directory, child ranges
// and data ranges. Empty when the game would mount the pack. Reads nothing
// outside head.
std::vector<VerifyProblem> FindMountProblems(std::span<const uint8_t> head, uint64_t fileLength);

// "<pack> is damaged: <first problem>" with ", and N more" when there are
// more: the one line the tools print about a pack the game would refuse.
std::string DescribeDamage(const std::string& pack, std::span<const VerifyProblem> problems);

// One line for a problem, without a trailing newline.
std::string DescribeVerifyProblem(const VerifyProblem& problem);

// deadBytes as a per cent of packBytes with one decimal, such as "80.0".
std::string DeadPercent(const PackSummary& summary);

// Bytes of a pack that the header, the directory and the stored ranges of
// the given entries (clipped to the pack) leave uncovered.
uint64_t CountDeadBytes(uint64_t packLength, std::span<const PackEntry> entries);

// The counts as one line, such as "7 entries (3 directories, 2 stored files,
// 2 compressed files), 21857 bytes unpacked, 9144 stored, dead space 0 bytes
// (0.0 %)".
std::string DescribeSummary(const PackSummary& summary);

}  // namespace packformat

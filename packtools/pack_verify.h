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
#include "packformat/pack_problem.h"
#include "packformat/pack_reader.h"

namespace packformat {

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
  std::vector<PackProblem> problems;  // empty for a sound pack, in entry order
};

// When problems is not empty and the file's first bytes (head: as many as
// the file has, up to a header's length, are enough) begin with another
// archive's signature, the file is that archive: problems becomes the one
// kForeignArchive, and true.
bool NameForeignArchive(std::span<const uint8_t> head, std::vector<PackProblem>& problems);

// The tools' front door: ReadPackDirectory, with a file that has problems and
// begins with another archive's signature named as that archive.
bool InspectPackDirectory(uint64_t fileLength, const PackReadAt& readAt, PackDirectory& directory);
PackDirectory InspectPackDirectory(std::span<const uint8_t> pack);

// Everything InspectPackDirectory checks, and the directory's tree (no
// directory reached from the root lists the root or an ancestor), each
// entry's kind and sizes, each file's dataSum, and that each compressed file
// decodes to exactly unpackedSize bytes. A file with problems that begins with
// an archive's signature has the one problem kForeignArchive. entryDone, when
// given, hears of each entry once its bytes are checked (a mapped reader
// gives their pages back).
VerifyReport VerifyPack(std::span<const uint8_t> pack,
                        const std::function<void(const PackEntry& entry)>& entryDone = {});

// The bytes a compressed entry's stream may decode into: unpackedSize, but no
// more than a stream of streamLength bytes can fill (none grows more than
// 255-fold), so that a damaged unpackedSize never asks for gigabytes.
uint64_t DecodeRoom(const PackEntry& entry, uint64_t streamLength);

// Decodes the stream of compressed entry `index` into out (DecodeRoom bytes).
// False with kStreamUndecodable or kDecodedLengthMismatch in problem unless
// it decodes to exactly unpackedSize bytes.
bool DecodeStream(std::span<const uint8_t> stream, uint32_t index, const PackEntry& entry,
                  std::span<uint8_t> out, PackProblem& problem);

// The directory entries that lie wholly inside the image: all entryCount of
// them for a sound pack, fewer when the image is cut short.
std::vector<PackEntry> DecodeDirectory(std::span<const uint8_t> pack);

// The one sentence that describes a problem, without a trailing newline: the
// same for a code wherever it is found.
std::string DescribePackProblem(const PackProblem& problem);

// The one line the tools print about a pack they refuse or found damaged:
// "<pack>: <first problem>" when the problems leave no tree to read, "<pack>
// is damaged: <first problem>" otherwise, with ", and N more (see pakforge
// verify)" when there are more.
std::string DescribeDamage(const std::string& pack, std::span<const PackProblem> problems);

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

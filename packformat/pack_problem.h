// What can be wrong with a pack: one code per fault, with the entry it
// concerns. Every reader reports faults as these codes, and the tools describe
// each code in one sentence (DescribePackProblem in pack_verify.h), so one
// fault reads the same from every command.
#pragma once
// A guard as well: code inside the tree reaches this header both as
// packformat/ and through the SDK's duskrun/ include folder, a link to the
// same file, and an analyzer that keys #pragma once on the path would read
// the enum twice.
#ifndef DUSKRUN_PACKFORMAT_PACK_PROBLEM_H
#define DUSKRUN_PACKFORMAT_PACK_PROBLEM_H

#include <cstdint>
#include <span>

namespace packformat {

enum class PackProblemCode : uint8_t {
  // Found by reading the header and directory (ReadPackDirectory); the game's
  // mount refuses a pack with any of them.
  kHeaderTooShort,        // found: the file's length
  kDirectoryTooShort,     // expected: header plus directory length; found: the file's length
  kNoRootDirectory,       // entryCount is 0 or entry 0 is not a directory
  kDirectoryCrcMismatch,  // expected: directoryCrc as stored; found: Crc32 of the directory
  kChildRangeOutside,     // a directory's children pass entryCount
  kDataRangeOutside,      // a file's bytes pass the end of the pack
  // Found only by checking every entry and its stored bytes (the tools).
  kChildRangeCycle,          // a directory reached from the root lists the root or one of its ancestors
  kUnknownKind,              // found: the u32 at entry offset 4 (not 0, 1 or 4)
  kStoredSizeMismatch,       // stored file; expected: unpackedSize; found: storedSize
  kOverInPlaceLimit,         // compressed file; expected: the in-place limit; found: storedSize
  kDataSumMismatch,          // expected: dataSum as stored; found: Summ of the stored bytes
  kStreamUndecodable,        // compressed file; expected: unpackedSize (the decoder's room)
  kDecodedLengthMismatch,    // compressed file; expected: unpackedSize; found: bytes decoded
  kDecodeBufferUnavailable,  // expected: the bytes the decoder needed but could not get
  // The file is another kind of archive: found: the tools' ArchiveKind of
  // the signature it begins with.
  kForeignArchive,
};

struct PackProblem {
  PackProblemCode code;
  uint32_t entryIndex = 0;  // the entry concerned; 0 for problems of the header or the whole file
  uint64_t expected = 0;    // meaning per code, see above
  uint64_t found = 0;
};

// Whether the problem leaves no tree to read: the header or the directory is
// missing, there is no root directory, or the file is another archive. A pack
// with only other problems can still be walked with the bounds checks.
inline bool LeavesNoTree(PackProblemCode code) {
  return code == PackProblemCode::kHeaderTooShort || code == PackProblemCode::kDirectoryTooShort ||
         code == PackProblemCode::kNoRootDirectory || code == PackProblemCode::kForeignArchive;
}
inline bool LeavesNoTree(std::span<const PackProblem> problems) {
  for (const PackProblem& problem : problems) {
    if (LeavesNoTree(problem.code)) return true;
  }
  return false;
}

}  // namespace packformat

#endif  // DUSKRUN_PACKFORMAT_PACK_PROBLEM_H

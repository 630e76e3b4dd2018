// What an entry's contents are, guessed from their first bytes: the listing
// shows it and extract picks a file extension by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace packformat {

enum class ContentKind {
  kTga,        // a Truevision TGA image (header fields in range)
  kBmp,        // a Windows bitmap ("BM" and a known info header size)
  kText,       // printable text: no NUL, no control bytes but tab, CR, LF, FF
  kLzoPacked,  // an LZO1X stream whose start decodes to nothing
  kUnknown,    // anything else, the empty file among them
};

// How many first bytes a caller should pass at most; fewer are fine.
inline constexpr size_t kSniffLength = 256;

// The kind of the contents that begin with firstBytes. With compressed set,
// firstBytes are the first stored bytes of an LZO1X stream: the part of the
// contents they decode to is sniffed, and a stream whose start decodes to
// nothing is kLzoPacked.
ContentKind SniffContent(std::span<const uint8_t> firstBytes, bool compressed);

// "tga", "bmp", "text", "lzo", "unknown".
const char* ContentKindName(ContentKind kind);

// The extension a file of that kind gets, without the dot: "tga", "bmp",
// "txt", "lzo", "dat" (what pakmill uses for every file).
const char* ContentKindExtension(ContentKind kind);

// Archive formats a modder may hand a pack tool by mistake, told by their
// signatures (all within a pack header's 16 bytes).
enum class ArchiveKind {
  kNone,
  kZip,       // "PK" 03 04, or 05 06 for an empty one, or 07 08 for a spanned one
  kSevenZip,  // "7z" BC AF 27 1C
  kRar,       // "Rar!" 1A 07
  kGzip,      // 1F 8B 08
  kCab,       // "MSCF" 00 00 00 00
};

ArchiveKind SniffArchive(std::span<const uint8_t> firstBytes);

// "ZIP", "7z", "RAR", "gzip", "cab"; "" for kNone.
const char* ArchiveKindName(ArchiveKind kind);

}  // namespace packformat

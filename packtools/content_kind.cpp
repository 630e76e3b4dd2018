/*
 * Guesses from a file's first bytes what it holds. One half tells content kinds apart by checking
 * BMP and TGA header fields and looking for control characters, after unpacking the start of a
 * compressed entry. The other half compares the bytes with a table of archive signatures. Both
 * also turn their results into names, and content kinds into file extensions.
 */
#include "packtools/content_kind.h"

#include <array>
#include <iterator>
#include <string_view>

#include "packformat/lzo_codec.h"

namespace packformat {
namespace {

// Little-endian. The caller must have checked that at + 1 is inside the span.
uint16_t Load16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int.
uint32_t Load32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
         (uint32_t{bytes[at + 3]} << 24);
}

// A TGA file has no signature: its 18-byte header is checked field by field.
bool LooksLikeTga(std::span<const uint8_t> bytes) {
  // Covers the fixed reads below, the last of which is byte 17.
  if (bytes.size() < 18) return false;
  const uint8_t colourMapType = bytes[1];
  const uint8_t imageType = bytes[2];
  const uint8_t depth = bytes[16];
  // Types 1 to 3 are colour-mapped, true-colour and greyscale; 9 to 11 are the same run-length
  // encoded.
  const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                         imageType == 10 || imageType == 11;
  const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  const bool colourMapped = imageType == 1 || imageType == 9;
  // Type and colour map flag must agree: type 2 with flag 1 is turned down, as is type 1 with flag
  // 0.
  if (colourMapType > 1 || !knownType || !knownDepth || colourMapped != (colourMapType == 1)) return false;
  // Without a colour map its specification is zero; the descriptor's two top
  // bits are reserved.
  if (colourMapType == 0 && (Load16(bytes, 3) != 0 || Load16(bytes, 5) != 0 || bytes[7] != 0)) return false;
  return Load16(bytes, 12) != 0 && Load16(bytes, 14) != 0 && (bytes[17] & 0xC0) == 0;
}

bool LooksLikeBmp(std::span<const uint8_t> bytes) {
  // 18 bytes reach to the end of the info header's size field at offset 14.
  if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t infoSize = Load32(bytes, 14);
  return Load32(bytes, 6) == 0 && (infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 ||
                                   infoSize == 108 || infoSize == 124);
}

bool LooksLikeText(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return false;
  for (const uint8_t byte : bytes) {
    // Bytes from 0x80 up pass, so UTF-8 and 8-bit code pages count as text; a single zero byte
    // does not.
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') return false;
    if (byte == 0x7F) return false;
  }
  return true;
}

// At most one test can match, so their order does not matter. A BMP has 'M' where a TGA needs 0 or
// 1, and both need bytes that text rejects.
ContentKind SniffPlain(std::span<const uint8_t> bytes) {
  if (LooksLikeBmp(bytes)) return ContentKind::kBmp;
  if (LooksLikeTga(bytes)) return ContentKind::kTga;
  if (LooksLikeText(bytes)) return ContentKind::kText;
  return ContentKind::kUnknown;
}

}  // namespace

ContentKind SniffContent(std::span<const uint8_t> firstBytes, bool compressed) {
  if (!compressed) return SniffPlain(firstBytes);
  // A cut stream fails to decode, but what it decoded up to the cut is sound.
  std::array<uint8_t, kSniffLength> decoded{};
  size_t length = 0;
  // The result is ignored on purpose; length alone tells whether there is anything to judge.
  Lzo1xDecompress(firstBytes.data(), firstBytes.size(), decoded.data(), decoded.size(), &length);
  if (length == 0) return ContentKind::kLzoPacked;
  // Limited to length, because the buffer's zero-filled rest would make short text look binary.
  return SniffPlain(std::span<const uint8_t>(decoded.data(), length));
}

namespace {

// By ContentKind, in its order: the kind's name and its file extension.
struct KindText {
  const char* name;
  const char* extension;
};
constexpr KindText kKindTexts[] = {
    {"tga", "tga"}, {"bmp", "bmp"}, {"text", "txt"}, {"lzo", "lzo"}, {"unknown", "dat"},
};

const KindText& TextOf(ContentKind kind) {
  const auto index = static_cast<size_t>(kind);
  // A value outside the table gets the last row, so "unknown" must stay last.
  return index < std::size(kKindTexts) ? kKindTexts[index] : kKindTexts[std::size(kKindTexts) - 1];
}

}  // namespace

const char* ContentKindName(ContentKind kind) { return TextOf(kind).name; }

const char* ContentKindExtension(ContentKind kind) { return TextOf(kind).extension; }

namespace {

struct ArchiveSignature {
  ArchiveKind kind;
  std::string_view bytes;
  const char* name;
};

// Lengths are given explicitly because the cab signature contains zero bytes, at which a plain C
// string would end after "MSCF".
constexpr ArchiveSignature kArchiveSignatures[] = {
    {ArchiveKind::kZip, std::string_view("PK\x03\x04", 4), "ZIP"},
    {ArchiveKind::kZip, std::string_view("PK\x05\x06", 4), "ZIP"},
    {ArchiveKind::kZip, std::string_view("PK\x07\x08", 4), "ZIP"},
    {ArchiveKind::kSevenZip, std::string_view("7z\xBC\xAF\x27\x1C", 6), "7z"},
    {ArchiveKind::kRar, std::string_view("Rar!\x1A\x07", 6), "RAR"},
    {ArchiveKind::kGzip, std::string_view("\x1F\x8B\x08", 3), "gzip"},
    {ArchiveKind::kCab, std::string_view("MSCF\0\0\0\0", 8), "cab"},
};

}  // namespace

ArchiveKind SniffArchive(std::span<const uint8_t> firstBytes) {
  const std::string_view text(reinterpret_cast<const char*>(firstBytes.data()), firstBytes.size());
  for (const ArchiveSignature& signature : kArchiveSignatures) {
    // False when the file is shorter than the signature, so short or empty input needs no check of
    // its own.
    if (text.starts_with(signature.bytes)) return signature.kind;
  }
  return ArchiveKind::kNone;
}

const char* ArchiveKindName(ArchiveKind kind) {
  for (const ArchiveSignature& signature : kArchiveSignatures) {
    // The first row of a kind gives the name, so the ZIP rows must agree. kNone has no row and
    // yields the empty string.
    if (signature.kind == kind) return signature.name;
  }
  return "";
}

}  // namespace packformat

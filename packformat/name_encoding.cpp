/*
 * Converts names between UTF-8 and Windows-1252, one code point at a time. One direction decodes a
 * UTF-8 sequence and then finds its byte; the other finds the byte's code point and then encodes
 * it. Both use the same table for bytes 0x80 to 0x9F, which keeps them inverse to each other.
 */
#include "packformat/name_encoding.h"

#include <cstdint>

namespace packformat {
namespace {

// Code points of the bytes 0x80 to 0x9F; the five bytes Windows-1252 leaves
// undefined stand for the C1 control of the same value.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t CodePointOf(uint8_t byte) { return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte; }

bool ByteOf(char32_t codePoint, uint8_t& byte) {
  // Code points 0x80 to 0x9F must go on to the table: U+0081 is found there at index 1, while
  // U+0080 is absent because byte 0x80 means U+20AC.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    byte = static_cast<uint8_t>(codePoint);
    return true;
  }
  if (codePoint > 0x2122) return false;  // past the highest of the table (™)
  for (uint8_t i = 0; i < 32; ++i) {
    if (kHighControls[i] == codePoint) {
      byte = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

// Decodes one UTF-8 sequence at text[at]; rejects overlong forms, surrogates
// and code points past U+10FFFF.
bool DecodeUtf8(std::string_view text, size_t& at, char32_t& codePoint) {
  const auto lead = static_cast<uint8_t>(text[at]);
  size_t length = 0;
  // Smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is rejected as
  // overlong.
  char32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    ++at;
    return true;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    codePoint = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    codePoint = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    codePoint = lead & 0x07;
    minimum = 0x10000;
  } else {
    return false;
  }
  if (text.size() - at < length) return false;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return false;
  // Moves only past a sequence that passed every check, so on failure the position still marks its
  // lead byte; Utf8PrefixLength relies on this.
  at += length;
  return true;
}

}  // namespace

bool Utf8ToWindows1252(std::string_view utf8, std::string& out) {
  out.clear();
  // Enough for the whole result, since each sequence of one to four bytes becomes one byte.
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    char32_t codePoint = 0;
    uint8_t byte = 0;
    if (!DecodeUtf8(utf8, at, codePoint) || !ByteOf(codePoint, byte)) return false;
    out += static_cast<char>(byte);
  }
  return true;
}

void AppendUtf8(char32_t codePoint, std::string& out) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

size_t Utf8PrefixLength(std::string_view text) {
  size_t at = 0;
  char32_t codePoint = 0;
  // The decoder advances the position itself, so the body is empty. "a" followed by a lone C3
  // stops at 1.
  while (at < text.size() && DecodeUtf8(text, at, codePoint)) {
  }
  return at;
}

bool Windows1252ByteOf(char32_t codePoint, char& byte) {
  uint8_t value = 0;
  if (!ByteOf(codePoint, value)) return false;
  byte = static_cast<char>(value);
  return true;
}

std::string Windows1252ToUtf8(std::string_view cp1252) {
  std::string out;
  // A lower bound only: a byte can grow to three, as 0x80 does when it becomes E2 82 AC.
  out.reserve(cp1252.size());
  for (const char c : cp1252) AppendUtf8(CodePointOf(static_cast<uint8_t>(c)), out);
  return out;
}

}  // namespace packformat

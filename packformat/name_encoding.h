// The one encoding of names in packs: the game opens files with ANSI strings of
// its Western European players, so every name is hashed as Windows-1252 bytes,
// whatever system built the pack.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace packformat {

// Converts UTF-8 text to Windows-1252 bytes. False (out unspecified) when a character has no Windows-1252
// form or the UTF-8 is malformed.
bool Utf8ToWindows1252(std::string_view utf8, std::string& out);

// Converts Windows-1252 bytes to UTF-8 (the five undefined bytes 0x81 0x8D 0x8F 0x90 0x9D map to U+0081... as
// the C1 controls of the same value, so the round trip is lossless).
std::string Windows1252ToUtf8(std::string_view cp1252);

// The length of text's longest well-formed UTF-8 prefix (no overlong forms,
// no surrogates): text.size() when all of it is UTF-8.
size_t Utf8PrefixLength(std::string_view text);

// Appends the UTF-8 form of a code point (U+10000 and above included).
void AppendUtf8(char32_t codePoint, std::string& out);

// The Windows-1252 byte of a code point; false when it has none.
bool Windows1252ByteOf(char32_t codePoint, char& byte);

}  // namespace packformat

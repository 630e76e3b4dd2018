/*
 * Turns the bytes of a names file into Windows-1252 paths, or refuses them with an error.
 * DecodeNamesFile picks the encoding by the byte order mark and brings UTF-16 to UTF-8 first. The
 * text is then checked for control bytes and long lines, converted line by line if it is UTF-8,
 * and handed to ParseNameList. A helper that fails has filled error, and paths is assigned after
 * the last check, so a refused file leaves it as it was.
 */
#include "packtools/names_file.h"

#include <cstdio>
#include <string_view>

#include "packformat/name_encoding.h"
#include "packtools/pack_listing.h"

namespace packformat {
namespace {

constexpr std::string_view kSaveAsUtf8 = "; save it as UTF-8, one path per line";

// Returns false in every case, so a caller can set the error and leave in one return statement.
bool Refuse(std::string reason, std::string& error) {
  error = std::move(reason);
  error += kSaveAsUtf8;
  return false;
}

// The line (counted from 1) that holds byte offset at of text.
size_t LineAt(std::string_view text, size_t at) {
  size_t line = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) line += text[i] == '\n' ? 1 : 0;
  return line;
}

// UTF-16 code units after the byte order mark, as UTF-8 text. False on an
// odd length or a surrogate without its pair.
bool Utf16ToUtf8(std::span<const uint8_t> bytes, bool bigEndian, std::string& text, std::string& error) {
  if (bytes.size() % 2 != 0) return Refuse("the UTF-16 text ends in half a character", error);
  const auto unitAt = [&](size_t i) -> char32_t {
    const uint8_t first = bytes[2 * i];
    const uint8_t second = bytes[2 * i + 1];
    return bigEndian ? (char32_t{first} << 8) | second : (char32_t{second} << 8) | first;
  };
  const size_t units = bytes.size() / 2;
  for (size_t i = 0; i < units; ++i) {
    char32_t codePoint = unitAt(i);
    // A high surrogate joins the low one after it, and ++i steps over that second unit: D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The test of i + 1 keeps a high surrogate at
    // the very end from reading past the bytes; it falls to the refusal below.
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < units && unitAt(i + 1) >= 0xDC00 &&
        unitAt(i + 1) <= 0xDFFF) {
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (unitAt(++i) - 0xDC00);
    } else if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
      // text holds what was decoded so far, so its newlines give the line of the bad unit.
      return Refuse("line " + std::to_string(LineAt(text, text.size())) + " is not valid UTF-16", error);
    }
    AppendUtf8(codePoint, text);
  }
  return true;
}

// Control bytes and line lengths: what tells a names file from a program or
// an image given by mistake.
bool CheckText(std::string_view text, std::string& error) {
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte == '\n') {
      ++line;
      lineStart = i + 1;
      continue;
    }
    // The offset in the line counts from 0, so 4096 bytes pass and the 4097th is refused, a CR
    // included.
    if (i - lineStart >= kLongestNamesLine) {
      return Refuse("line " + std::to_string(line) + " is longer than " + std::to_string(kLongestNamesLine) +
                        " bytes: not a names file",
                    error);
    }
    if (byte == 0) {
      return Refuse("a NUL byte on line " + std::to_string(line) +
                        ": not a names file (UTF-16 without a byte order mark?)",
                    error);
    }
    if (byte < 0x20 && byte != '\t' && byte != '\r') {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", byte);
      return Refuse(
          "a control byte " + std::string(code) + " on line " + std::to_string(line) + ": not a names file",
          error);
    }
  }
  return true;
}

// UTF-8 text as Windows-1252, line by line so that a refusal names its line.
bool Utf8LinesToWindows1252(std::string_view text, std::string& out, std::string& error) {
  size_t line = 1;
  std::string converted;
  while (true) {
    const size_t newline = text.find('\n');
    const std::string_view lineText = text.substr(0, newline);
    if (!Utf8ToWindows1252(lineText, converted)) {
      // Set without Refuse: saving as UTF-8 would not help a name that the code page lacks.
      error = "line " + std::to_string(line) + ": name '" + std::string(lineText) +
              "' cannot be written in Windows-1252, the game's code page";
      return false;
    }
    out += converted;
    if (newline == std::string_view::npos) return true;
    out += '\n';
    text.remove_prefix(newline + 1);
    ++line;
  }
}

}  // namespace

bool DecodeNamesFile(std::span<const uint8_t> bytes, std::vector<std::string>& paths, std::string& error) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Declared out here because text becomes a view into it.
  std::string utf16Text;
  std::string_view text = raw;
  bool markedUtf8 = false;
  if (raw.starts_with("\xFF\xFE") || raw.starts_with("\xFE\xFF")) {
    if (!Utf16ToUtf8(bytes.subspan(2), raw[0] == '\xFE', utf16Text, error)) return false;
    text = utf16Text;
    markedUtf8 = true;
  } else if (raw.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
    markedUtf8 = true;
  }
  if (!CheckText(text, error)) return false;
  std::string names;
  // The whole text must be well-formed to count as UTF-8: one byte E9 before a plain t sends an
  // unmarked file to the Windows-1252 branch.
  const size_t utf8Length = Utf8PrefixLength(text);
  if (utf8Length == text.size()) {
    if (!Utf8LinesToWindows1252(text, names, error)) return false;
  } else if (markedUtf8) {
    return Refuse("the file begins with the UTF-8 byte order mark but line " +
                      std::to_string(LineAt(text, utf8Length)) + " is not UTF-8",
                  error);
  } else {
    names.assign(text);  // Windows-1252 as older editors save it
  }
  paths = ParseNameList(names);
  return true;
}

}  // namespace packformat

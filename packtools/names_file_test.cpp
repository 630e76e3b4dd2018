/*
 * Checks DecodeNamesFile against a table of byte strings, each with either the paths it must give
 * or a part of the error it must fail with. The accented names are Windows-1252 constants, so the
 * UTF-8, UTF-16 and Windows-1252 spellings of one path are compared with the same expected bytes.
 */
#include "packtools/names_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace packformat {
namespace {

using Paths = std::vector<std::string>;

// "été/ça.txt" and "Straße" as the Windows-1252 bytes packs hash.
const std::string kAccented =
    "\xe9t\xe9/\xe7"
    "a.txt";
// The literal is split because a hex escape takes in every hex digit that follows it, and e is
// one.
const std::string kStreet =
    "Stra\xdf"
    "e";

// Puts the byte order mark first and then two bytes per unit: U+00E9 becomes E9 00 in
// little-endian order and 00 E9 in big-endian. It works on code units, not characters, so a lone
// surrogate passes through for the refusal case.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// refusal decides which half of the checks runs; where it is set, paths is not compared.
struct NamesFileCase {
  const char* name;
  std::string bytes;
  Paths paths;          // when decoded
  const char* refusal;  // a part of the error when refused, else nullptr
};

// Inputs with NUL bytes are built with an explicit length, as a plain literal would end at the
// first NUL. The CRLF case holds an empty line, which must give no path.
TEST(DecodeNamesFileTest, EveryEncodingAnEditorSavesDecodesOnce) {
  const NamesFileCase cases[] = {
      {"UTF-8",
       "\xc3\xa9t\xc3\xa9/\xc3\xa7"
       "a.txt\nStra\xc3\x9f"
       "e\n",
       {kAccented, kStreet},
       nullptr},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF\xc3\xa9t\xc3\xa9/\xc3\xa7"
       "a.txt",
       {kAccented},
       nullptr},
      {"CRLF and backslashes",
       "\xc3\xa9t\xc3\xa9\\\xc3\xa7"
       "a.txt\r\n\r\nStra\xc3\x9f"
       "e\r\n",
       {kAccented, kStreet},
       nullptr},
      {"Windows-1252 (not UTF-8)", kAccented + "\n" + kStreet + "\n", {kAccented, kStreet}, nullptr},
      {"Windows-1252 letters of 0x80-0x9F", "\x80\x9c.txt\n", {"\x80\x9c.txt"}, nullptr},
      {"UTF-16LE with its mark",
       Utf16(u"\u00e9t\u00e9/\u00e7a.txt\r\nStra\u00dfe\r\n", false),
       {kAccented, kStreet},
       nullptr},
      {"UTF-16BE with its mark",
       Utf16(u"\u00e9t\u00e9/\u00e7a.txt\n\u20ac.txt", true),
       {kAccented, "\x80.txt"},
       nullptr},
      {"a UTF-16 name outside Windows-1252",
       Utf16(u"ok\n\u65e5\u672c.txt", false),
       {},
       "line 2: name '\xe6\x97\xa5\xe6\x9c\xac.txt' cannot be written in Windows-1252"},
      {"a UTF-8 name outside Windows-1252",
       "a\nb\n\xe6\x97\xa5.txt\n",
       {},
       "line 3: name '\xe6\x97\xa5.txt' cannot be written in Windows-1252"},
      {"UTF-16 without its mark", std::string("a\0.\0t\0x\0t\0", 10), {}, "a NUL byte on line 1"},
      {"a NUL byte", std::string("a.txt\nb\0.txt\n", 13), {}, "a NUL byte on line 2: not a names file"},
      {"a control byte", "a.txt\n\x01\x02\x03", {}, "a control byte 0x01 on line 2"},
      {"a line of 1 MB",
       "a.txt\n" + std::string(1 << 20, 'x') + "\n",
       {},
       "line 2 is longer than 4096 bytes"},
      {"the UTF-8 mark, then not UTF-8",
       "\xEF\xBB\xBF"
       "a\n\xe9t\xe9\n",
       {},
       "the UTF-8 byte order mark but line 2 is not UTF-8"},
      {"UTF-16 cut in half a character", Utf16(u"ab", false) + "c", {}, "half a character"},
      {"UTF-16 with a lone surrogate", Utf16(u"a\nb\xD800", false), {}, "line 2 is not valid UTF-16"},
  };
  for (const NamesFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Paths paths;
    std::string error;
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const bool decoded = DecodeNamesFile({bytes, c.bytes.size()}, paths, error);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(decoded) << error;
      EXPECT_EQ(paths, c.paths);
    } else {
      EXPECT_FALSE(decoded);
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      // A name outside Windows-1252 fails without the advice to save as UTF-8, so that error is
      // exempt.
      if (error.find("cannot be written") == std::string::npos) {
        EXPECT_NE(error.find("save it as UTF-8"), std::string::npos) << error;
      }
    }
  }
}

}  // namespace
}  // namespace packformat

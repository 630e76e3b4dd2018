// Hostile names files: what editors save (marks, CRLF, Windows-1252, UTF-16)
// and what is no names file at all (NUL bytes, control bytes, a line of 1 MB,
// malformed UTF-16 or UTF-8 after its mark), given to pakforge list and
// extract --names. A names file is read or refused whole: one line saying what
// to do, and nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "packtools/pack_writer.h"
#include "testsupport/process_runner.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace {

namespace fs = std::filesystem;

// "été/a.txt" and "Straße/Übung.txt" in UTF-8, as the listing shows them.
constexpr const char* kFirstUtf8 = "\xC3\xA9t\xC3\xA9/a.txt";
// The literal is split because a hex escape takes in every hex digit after it: the "e" after \x9F
// and the "b" after \x9C would otherwise become part of the escape.
constexpr const char* kSecondUtf8 =
    "Stra\xC3\x9F"
    "e/\xC3\x9C"
    "bung.txt";
// The same in Windows-1252, as packs hash them.
constexpr const char* kFirst1252 = "\xE9t\xE9/a.txt";
// Split for the same reason: "e" and "b" are hex digits.
constexpr const char* kSecond1252 =
    "Stra\xDF"
    "e/\xDC"
    "bung.txt";

// Puts a byte order mark first, then widens each byte to one 16-bit unit: 0xE9 becomes E9 00 in
// little-endian order and 00 E9 in big-endian. This holds because Latin-1 codes equal the first
// 256 code points. Windows-1252 differs from Latin-1 in 0x80 to 0x9F, so text passed here must not
// use those bytes.
std::string Utf16(std::string_view latin1, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : latin1) {
    // The zero byte is added as a char, since appending the literal "\0" would add nothing.
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}

struct NamesFileCase {
  const char* name;
  std::string bytes;
  const char* refusal;  // nullptr: both names are read; else a part of the one line
};
// Its name in GoogleTest's and CTest's listings, not its bytes.
void PrintTo(const NamesFileCase& c, std::ostream* out) { *out << c.name; }

const std::vector<NamesFileCase>& NamesFileCases() {
  const std::string both1252 = std::string(kFirst1252) + "\r\n" + kSecond1252 + "\r\n";
  // Bytes that hold a NUL need an explicit length, or the string would end there: the lone
  // surrogate case is 6 bytes, the mark, "a" (61 00) and the unit 0xD800 with no partner. The case
  // without a mark drops it with substr(2), so its second byte is already a NUL. Line numbers in
  // the refusals count from 1.
  static const std::vector<NamesFileCase> cases = {
      {"utf8-mark", "\xEF\xBB\xBF" + std::string(kFirstUtf8) + "\n" + kSecondUtf8 + "\n", nullptr},
      {"utf8-crlf", std::string(kFirstUtf8) + "\r\n" + kSecondUtf8 + "\r\n", nullptr},
      {"windows-1252", std::string(kFirst1252) + "\n" + kSecond1252 + "\n", nullptr},
      {"utf16le-mark", Utf16(both1252, false), nullptr},
      {"utf16be-mark", Utf16(both1252, true), nullptr},
      {"invalid-utf8-is-windows-1252", std::string(kFirst1252) + "\n\xC3" + "\n" + kSecond1252, nullptr},
      {"utf8-mark-then-invalid", "\xEF\xBB\xBF" + std::string(kFirst1252), "line 1 is not UTF-8"},
      {"utf16-without-mark", Utf16(both1252, false).substr(2), "a NUL byte on line 1"},
      {"nul-byte", std::string(kFirstUtf8) + "\n" + std::string(1, '\0') + "\n", "a NUL byte on line 2"},
      {"control-byte", std::string(kFirstUtf8) + "\n\x1B[1m\n", "a control byte 0x1B on line 2"},
      {"line-of-1-mb", std::string(kFirstUtf8) + "\n" + std::string(1 << 20, 'x') + "\n",
       "line 2 is longer than 4096 bytes"},
      {"utf16-lone-surrogate", std::string("\xFF\xFE\x61\0\x00\xD8", 6), "line 1 is not valid UTF-16"},
      {"name-outside-windows-1252", std::string(kFirstUtf8) + "\n\xE6\x97\xA5.txt\n",
       "line 2: name '\xE6\x97\xA5.txt' cannot be written in Windows-1252"},
  };
  return cases;
}

// Gives each case a folder of its own, named after the case, with a pack of two one-byte files and
// a names file holding the case's bytes. The test body runs pakforge on them as a separate
// process.
class HostileNamesFileTest : public testing::TestWithParam<NamesFileCase> {
 protected:
  void SetUp() override {
    root_ = testsupport::TestFolder(std::string("hostile-names-") + GetParam().name).make_preferred();
    // Clears what an interrupted run may have left; an old "out" folder would fail the check that
    // a refusal writes nothing.
    fs::remove_all(root_);
    fs::create_directories(root_);
    std::vector<uint8_t> pack;
    std::string error;
    // A fatal failure here makes GoogleTest skip the test body, so pakforge is not run on a
    // missing pack.
    ASSERT_TRUE(
        packformat::BuildPack({{kFirst1252, false, {'a'}}, {kSecond1252, false, {'b'}}}, {}, pack, error))
        << error;
    testsupport::WriteBytes(root_ / "accents.pak", pack);
    // Copying from begin() to end() keeps embedded NUL bytes, which going through c_str() would
    // cut off.
    testsupport::WriteBytes(root_ / "accents.names",
                            std::vector<uint8_t>(GetParam().bytes.begin(), GetParam().bytes.end()));
  }
  void TearDown() override { fs::remove_all(root_); }

  testsupport::ProcessResult Run(const std::vector<std::string>& arguments) const {
    testsupport::ProcessResult result =
        testsupport::RunProcess(testsupport::HostPath(PAKFORGE_BINARY), arguments, root_.string(), 60);
    // EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(result.finished) << result.output;
    return result;
  }
  std::string Path(const char* relative) const { return (root_ / relative).string(); }

  fs::path root_;
};

TEST_P(HostileNamesFileTest, ListAndExtractReadOrRefuseTheWholeFile) {
  const NamesFileCase& test = GetParam();
  const testsupport::ProcessResult listed =
      Run({"list", Path("accents.pak"), "--names", Path("accents.names")});
  const testsupport::ProcessResult extracted =
      Run({"extract", Path("accents.pak"), Path("out"), "--names", Path("accents.names")});
  // Whatever encoding the names file used, the listing must show both names in UTF-8.
  if (test.refusal == nullptr) {
    EXPECT_EQ(listed.exitStatus, 0u) << listed.output;
    EXPECT_NE(listed.output.find(kFirstUtf8), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find(kSecondUtf8), std::string::npos) << listed.output;
    EXPECT_EQ(extracted.exitStatus, 0u) << extracted.output;
    EXPECT_NE(extracted.output.find("2 files written, 2 by name"), std::string::npos) << extracted.output;
    // The char8_t cast makes fs::path take the bytes as UTF-8; on Windows a plain char string
    // would be read in the active code page. Finding 'b' shows that the second name was matched to
    // the second entry.
    EXPECT_EQ(testsupport::ReadBytes(root_ / "out" / fs::path(reinterpret_cast<const char8_t*>(kSecondUtf8))),
              std::vector<uint8_t>{'b'});
    return;
  }
  for (const testsupport::ProcessResult* result : {&listed, &extracted}) {
    EXPECT_EQ(result->exitStatus, 1u) << result->output;
    // The first line break must also be the last character: for "ab\n" both sides are 2. Empty
    // output passes here, as both sides are then npos, but fails the prefix check that follows.
    EXPECT_EQ(result->output.find('\n'), result->output.size() - 1) << "one line: " << result->output;
    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(result->output.rfind("pakforge: " + Path("accents.names") + ": ", 0), 0u) << result->output;
    EXPECT_NE(result->output.find(test.refusal), std::string::npos) << result->output;
    // A name that Windows-1252 lacks is not cured by another encoding of the names file, which in
    // that case is UTF-8 already, so that advice is not expected.
    if (std::string_view(test.refusal).find("cannot be written") == std::string_view::npos) {
      EXPECT_NE(result->output.find("save it as UTF-8"), std::string::npos) << result->output;
    }
  }
  EXPECT_FALSE(fs::exists(root_ / "out")) << "a refused names file wrote files";
}

// GoogleTest accepts only letters, digits and underscores in these names, so "utf8-mark" becomes
// "utf8_mark". Case names must stay distinct after the change.
std::string NamesFileCaseName(const testing::TestParamInfo<NamesFileCase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) name += *c == '-' ? '_' : *c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(NamesFiles, HostileNamesFileTest, testing::ValuesIn(NamesFileCases()),
                         NamesFileCaseName);

}  // namespace

// Runs the pakforge program itself: command line, exit status and output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/process_runner.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ReadText;
using testsupport::WriteText;

// One row of the table at the end: the command line to run and what must come of it. Every row
// gets its own run of the fixture, so a row can rely on the files SetUp makes but not on what
// another row wrote.
struct CliCase {
  // Becomes both the gtest name and part of the test folder's name, so it must be unique in the
  // table and hold only letters, digits and underscores.
  const char* name;
  std::string arguments;  // {dir} stands for the test's own folder
  int exitCode;
  std::string output;       // a part of what the run prints
  // Empty means that nothing is ruled out; the test then skips this check.
  std::string absent = "";  // text the run must not print
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of CliCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const CliCase& c, std::ostream* out) { *out << c.name; }

class PakforgeCliTest : public testing::TestWithParam<CliCase> {
 protected:
  // Builds every input that the table names, for each case anew. The order matters: the trees must
  // exist before the builds, and the damaged, foreign and cut packs are made from the finished
  // sample.pak.
  void SetUp() override {
    dir_ = testsupport::TestFolder("pakforge_cli_" + std::string(GetParam().name));
    // Clears what an interrupted earlier run left behind, since TearDown may not have been reached
    // then.
    fs::remove_all(dir_);
    // 4003 bytes that compress well, while the 7 bytes of readme.txt stay stored. Together they
    // give the "1 stored file, 1 compressed file" and the 4010 bytes unpacked that VerifySoundPack
    // expects.
    WriteText(dir_ / "tree/Textures/Sky.tga", std::string(4000, 'a') + "sky");
    WriteText(dir_ / "tree/readme.txt", "read me");
    // A byte order mark, a leading slash, a backslash, other letter case and a CRLF ending, all in
    // one line. ListWithNameList expects it to match the entry for Textures/Sky.tga and to be
    // shown as textures/SKY.TGA.
    WriteText(dir_ / "names.txt", "\xEF\xBB\xBF/textures\\SKY.TGA\r\n");
    WriteText(dir_ / "not-a-pack.txt", std::string(2000, 'x'));
    // An ofstream creates no folders, so this one has to be there before the next line opens a
    // file in it.
    fs::create_directories(dir_ / "accents");
    std::ofstream(dir_ / "accents" / fs::path(u8"\u00e9.txt")) << "e";  // é, as a wide name on Windows
    // Also brings the cyrillic folder into being for the stream below. Its plain name can be
    // packed, so only the other file can cause the refusal.
    WriteText(dir_ / "cyrillic/x.txt", "x");
    std::ofstream(dir_ / "cyrillic" / fs::path(u8"\u0416.txt")) << "zh";
    // A fatal failure here makes gtest skip the test body, so no case runs against a pack that was
    // not built. TearDown still runs.
    ASSERT_EQ(Run("build {dir}/tree {dir}/sample.pak --compress"), 0) << output_;
    ASSERT_EQ(Run("build {dir}/accents {dir}/accents.pak"), 0) << output_;
    // A copy whose last byte (in sky.tga's stream) is changed.
    std::string damaged = ReadText(dir_ / "sample.pak");
    // XOR with a nonzero value is certain to change the byte, and the size stays the same. The
    // directory is untouched, so verify gets as far as the checksum of entry 3.
    damaged.back() ^= 0x20;
    WriteText(dir_ / "damaged.pak", damaged);
    // A pack whose header words are not pakforge's, and one cut inside its directory.
    std::string foreign = ReadText(dir_ / "sample.pak");
    // The first byte is the lowest of header word 0: 'D' (44) becomes 'X' (58), so 4B505344 reads
    // as 4B505358. Verify only notes this and still exits with 0.
    foreign[0] = 'X';
    WriteText(dir_ / "foreign.pak", foreign);
    // 50 bytes are fewer than the 112 that the directory of four entries needs, which is the
    // number the error must name.
    WriteText(dir_ / "cut.pak", ReadText(dir_ / "sample.pak").substr(0, 50));
    // Archives a modder may take for a pack: their signatures, then bytes.
    const std::string body(3000, 'z');
    // The explicit length keeps the zero bytes. Without it the string would end at the first one,
    // here after 5 of the 12 bytes. The count must follow any change to the literal, as in the
    // lines below.
    WriteText(dir_ / "archive.zip", std::string("PK\x03\x04\x14\0\0\0\x08\0\x5A\x7B", 12) + body);
    WriteText(dir_ / "archive.7z", std::string("7z\xBC\xAF\x27\x1C\0\x04\x8D\x9B\xD5\x0F", 12) + body);
    WriteText(dir_ / "archive.rar", std::string("Rar!\x1A\x07\x01\0\x33\x92\xB5\xE5", 12) + body);
    WriteText(dir_ / "archive.gz", std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10) + body);
    WriteText(dir_ / "archive.cab", std::string("MSCF\0\0\0\0\xC4\x0B\0\0", 12) + body);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs pakforge directly (no shell between), with the case's words split at
  // spaces and {dir} standing for the test's folder.
  int Run(const std::string& arguments) {
    std::vector<std::string> words;
    std::istringstream split(arguments);
    // Splits before {dir} is replaced, so a test folder with spaces in its path still arrives as
    // one argument. An empty command line gives no words at all, which is what NoCommand needs.
    for (std::string word; split >> word;) {
      // Replaces inside a word too, as in --names={dir}/tree; 5 is the length of "{dir}".
      for (size_t at; (at = word.find("{dir}")) != std::string::npos;) word.replace(at, 5, dir_.string());
      words.push_back(word);
    }
    const testsupport::ProcessResult result =
        testsupport::RunProcess(testsupport::HostPath(PAKFORGE_PATH), words, dir_.string(), 60);
    // Not an ASSERT, because those return without a value and this function returns an int.
    EXPECT_TRUE(result.finished) << result.output;
    output_ = result.output;
    // The table holds plain ints, so the cast avoids a comparison of signed with unsigned.
    return static_cast<int>(result.exitStatus);
  }

  fs::path dir_;
  // Output of the latest Run only. After SetUp it still holds that of the accents build, so a test
  // must call Run before it looks here.
  std::string output_;
};

TEST_P(PakforgeCliTest, ExitStatusAndOutput) {
  EXPECT_EQ(Run(GetParam().arguments), GetParam().exitCode);
  // An empty expected text is found at position 0 and passes, so CombinedShortFlags checks only
  // the exit status and the absent text.
  EXPECT_NE(output_.find(GetParam().output), std::string::npos) << output_;
  // The guard is needed because an empty text is found in any output, which would fail every case
  // that leaves absent out.
  if (!GetParam().absent.empty()) {
    EXPECT_EQ(output_.find(GetParam().absent), std::string::npos) << output_;
  }
}

// Status 1 stands for input or a target that is refused, 2 for a wrong command line. Expected
// numbers follow from SetUp: readme.txt is entry 1, Sky.tga entry 3, and its 4003 bytes / 1024
// show as 3.9 KB. Changing the tree there means changing these rows. The lambda at the end names
// each test after its row instead of its number.
INSTANTIATE_TEST_SUITE_P(
    Commands, PakforgeCliTest,
    testing::Values(
        CliCase{"BuildReportsTheEntries", "build {dir}/tree {dir}/again.pak", 0, "4 entries"},
        CliCase{"VerifySoundPack", "verify {dir}/sample.pak", 0,
                "ok: 4 entries (2 directories, 1 stored file, 1 compressed file), 4010 bytes unpacked"},
        CliCase{"VerifyDamagedPack", "verify {dir}/damaged.pak", 1, "entry 00000003: dataSum is"},
        CliCase{"VerifyReportsDeadSpace", "verify {dir}/sample.pak", 0, "dead space 0 bytes (0.0 %)"},
        CliCase{"VerifyJson", "verify {dir}/damaged.pak --json", 1,
                "\"ok\": false, \"entries\": 4, \"directories\": 2"},
        CliCase{"VerifyAForeignMarkIsANote", "verify {dir}/foreign.pak", 0,
                "note: header words 0 and 1 are 4B505358 00000001, not pakforge's 4B505344 00000001"},
        CliCase{
            "ListShowsNumberedFilesAndContents", "list {dir}/sample.pak --long", 0,
            "00000001  00000001.dat  file            7           7         112  22598B08  64616664  text"},
        CliCase{"ListJson", "list {dir}/sample.pak --names {dir}/tree --json", 0,
                "\"numberedFile\": \"00000003.dat\", \"unpackedSize\": 4003"},
        CliCase{"VerifyNamesAZip", "verify {dir}/archive.zip", 1, "this is a ZIP archive, not a pack",
                "needs"},
        CliCase{"VerifyJsonReportsOnlyWhatItSaw", "verify {dir}/archive.zip --json", 1,
                "\"headerWords\": null, \"pakforgeMark\": null, \"archive\": \"ZIP\"", "needs"},
        CliCase{"ListNamesA7z", "list {dir}/archive.7z", 1, "archive.7z: this is a 7z archive, not a pack"},
        CliCase{"NamesNamesARar", "names {dir}/archive.rar", 1,
                "archive.rar: this is a RAR archive, not a pack"},
        CliCase{"ExtractNamesAGzip", "extract {dir}/archive.gz {dir}/out", 1,
                "this is a gzip archive, not a pack"},
        CliCase{"CompactNamesACab", "compact {dir}/archive.cab", 1, "this is a cab archive, not a pack"},
        CliCase{"ListRefusesANonPack", "list {dir}/not-a-pack.txt", 1,
                "not-a-pack.txt: header: the directory needs", "index"},
        CliCase{"ListRefusesACutPack", "list {dir}/cut.pak", 1,
                "cut.pak: header: the directory needs 112 bytes", "index"},
        // CRC-32 of the Windows-1252 bytes E9 2E 74 78 74, not of UTF-8 C3 A9 ...
        CliCase{"BuildHashesAccentsAsWindows1252", "list {dir}/accents.pak --long", 0, "407D0CE9",
                "F8126E04"},
        CliCase{"BuildRefusesANameWindows1252CannotHold", "build {dir}/cyrillic {dir}/cyrillic.pak", 1,
                "the name cannot be written in Windows-1252"},
        CliCase{"BuildRefusesAFolderAsTarget", "build {dir}/tree {dir}/tree", 1,
                "exists and is not a regular file"},
        CliCase{"Help", "--help", 0, "Exit status: 0 success"},
        CliCase{"Version", "--version", 0, "pakforge 1."},
        CliCase{"VerifyMissingPack", "verify {dir}/missing.pak", 1, "missing.pak: No such file"},
        CliCase{"ListWithTree", "list {dir}/sample.pak --names {dir}/tree", 0, "Textures/Sky.tga"},
        CliCase{"ListWithNameList", "list {dir}/sample.pak --names={dir}/names.txt", 0, "textures/SKY.TGA"},
        CliCase{"BuildFromMissingTree", "build {dir}/none {dir}/none.pak", 1, "none: No such file"},
        CliCase{"NoCommand", "", 2, "pakforge: no command given"},
        CliCase{"UnknownCommand", "pack {dir}/tree", 2, "pakforge: unknown command 'pack'"},
        CliCase{"MissingOperand", "build {dir}/tree", 2, "Usage:"},
        CliCase{"UnknownOption", "verify {dir}/sample.pak --fast", 2, "Usage:"},
        CliCase{"CompressOnlyForBuild", "verify {dir}/sample.pak --compress", 2, "Usage:"},
        // Options as archive tools read them, and usage errors that show the one command.
        CliCase{"OptionValueAfterEquals", "list {dir}/sample.pak --names={dir}/tree --json", 0,
                "\"path\": \"Textures/Sky.tga\""},
        CliCase{"AnOperandIsNeverANamesFile", "list {dir}/sample.pak {dir}/names.txt", 1,
                "names.txt': no entry of", "Sky"},
        CliCase{"DoubleDashEndsTheOptions", "list -- {dir}/sample.pak --long", 1, "'--long': no entry of",
                "numbered"},
        CliCase{"CombinedShortFlags", "verify -vq {dir}/sample.pak", 0, "", "ok:"},
        CliCase{"CombinedUnknownShortFlag", "verify {dir}/sample.pak -qx", 2,
                "'verify' takes no option -x (in -qx); an operand that starts with '-' goes after --"},
        CliCase{"AFlagTakesNoValue", "list {dir}/sample.pak --json=yes", 2, "--json takes no value"},
        CliCase{"AValueOptionNeedsItsValue", "list {dir}/sample.pak --names", 2, "--names needs a value"},
        CliCase{"UsageErrorShowsTheCommandsUsageOnly", "verify {dir}/sample.pak --fast", 2,
                "Usage: pakforge verify <pack> [--json]\nIts options and an example: pakforge help verify\n",
                "pakforge build"},
        CliCase{"OptionsRefusedTogetherShowTheCommandsUsageOnly",
                "extract {dir}/sample.pak {dir}/out --force --newer", 2,
                "--force and --newer cannot be given together\nUsage: pakforge extract", "pakforge build"},
        CliCase{"WrongOperandCountSaysWhatItTakes", "diff {dir}/sample.pak", 2,
                "'diff' takes 2 operands, 1 given", "pakforge list"},
        CliCase{"TooManyOperandsSaysTheMost", "help list verify", 2,
                "'help' takes at most 1 operand, 2 given"},
        CliCase{"QuietNamesPrintsOnlyTheNames", "names {dir}/sample.pak --names {dir}/tree -q", 0,
                "Textures/Sky.tga", "recovered"},
        CliCase{"VerboseBuildNamesEachEntry", "build {dir}/tree {dir}/again.pak -v", 0,
                "Textures/Sky.tga (3.9 KB)\n"},
        CliCase{"HelpNamesUpdateAmongTheEditsThatLock", "--help", 0,
                "build and the edits (replace, add, update, remove, compact) lock the pack"},
        CliCase{"ListHelpSaysJsonIsOneArray", "help list", 0, "--json                       one JSON array"},
        CliCase{"ListJsonIsOneArray", "list {dir}/sample.pak --json", 0, "[\n  {\"index\": 0,"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Runs the real pakmill binary on packs made by the pack writer and checks its
// standard output byte for byte, its exit status, the data files and the pack
// afterwards. Natively it runs the native build; in the Windows build it runs
// pakmill.exe, with this test itself under wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "packformat/checksums.h"
#include "packformat/pack_format.h"
#include "packtools/pack_writer.h"
#include "testsupport/process_runner.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace pakmill {
namespace {

namespace fs = std::filesystem;
using packformat::EntryAt;
using packformat::PackEntry;

#ifdef _WIN32
// Separator the tool prints between the data directory and a numbered name. Expected output is
// compared byte for byte, so NumberedName has to build its paths with the same character.
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// Bounds each run of the binary, so a tool that waits for input fails in Run instead of hanging
// the suite.
constexpr int kTimeoutSeconds = 60;
// A literal copy of the usage text instead of the constant in messages.h, so a change to the
// tool's wording fails here.
constexpr char kUsage[] =
    "Usage: pakmill.exe [option] pak_file extract_path\nOption:\n/e - expand files\n/p - group files\n";

using testsupport::Bytes;
using testsupport::HostPath;
using testsupport::kExitStatusMinusOne;
using testsupport::ProcessResult;
using testsupport::ReadBytes;
using testsupport::RunProcess;
using testsupport::SetFileLength;
using testsupport::WriteBytes;

// Text past 127 characters would be cut silently. The callers pass numbers and no paths, so their
// lines stay far below that.
template <typename... Values>
std::string Format(const char* format, Values... values) {
  char line[128];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// The sum is a parameter because expand prints two such lines for a compressed entry, one with the
// sum of the unpacked bytes and one with the sum of the stored stream. The other two values come
// straight from the entry.
std::string ChecksumLine(const PackEntry& entry, uint32_t summ) {
  return Format("CRC1 = %08X\t CRC2= %08X\t SUMM=%08X\n", entry.nameCrc, entry.dataSum, summ);
}

// The CRC is the one stored in the header, not a recomputed one, while SUMM is computed over the
// entries alone, without the header. For the sample's 8 entries that is 8 * 24 = 192 bytes.
std::string DirectoryLine(const std::vector<uint8_t>& pack) {
  const uint32_t count = packformat::HeaderOf(pack).entryCount;
  return Format(
      "Dir CRC=%08X, SUMM=%08X\n", packformat::HeaderOf(pack).directoryCrc,
      packformat::Summ(pack.data() + packformat::kHeaderSize, size_t{packformat::kEntrySize} * count));
}

// The sample pack. The writer numbers breadth first with siblings by name:
// 0 root, 1 empty.bin, 2 maps, 3 music, 4 readme.txt, 5 textures,
// 6 maps/level1.map, 7 textures/sky.bmp (the only one LZO makes smaller).
std::vector<uint8_t> SkyBitmap() {
  std::vector<uint8_t> sky;
  sky.reserve(4000);
  // Runs of seven equal letters, a to e, repeating every 35 bytes: i = 0 to 6 gives 'a', 7 to 13
  // gives 'b', and 35 gives 'a' again. No byte is zero, which DecodedStartThenZeros relies on to
  // find where decoding stopped.
  for (int i = 0; i < 4000; ++i) sky.push_back(static_cast<uint8_t>('a' + (i / 7) % 5));
  return sky;
}
// File contents keyed by entry index. Iterating the map goes in ascending index order, which is
// the order in which expand and group print their lines. It must stay defined before kSampleItems,
// whose initializer reads it.
const std::map<uint32_t, std::vector<uint8_t>> kSampleFiles = {
    {1, {}}, {4, Bytes("hello")}, {6, Bytes("level one map data")}, {7, SkyBitmap()}};
// Listed out of numbering order on purpose of nothing but the writer's own sorting; maps and
// textures appear just as parts of paths, while music is a directory item with no children.
const std::vector<packformat::PackItem> kSampleItems = {
    {"textures/sky.bmp", false, kSampleFiles.at(7)},
    {"readme.txt", false, kSampleFiles.at(4)},
    {"empty.bin", false, kSampleFiles.at(1)},
    {"maps/level1.map", false, kSampleFiles.at(6)},
    {"music", true, {}},
};

// Gives each test its own folder holding a fresh sample pack, and the helpers that predict the
// tool's output from a pack's bytes. Tests change copies of the sample, so sample_ remains the
// reference to compare with.
class PakmillTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string name =
        std::string("pakmill-") + testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterized tests have names such as NamesThePackAndWritesNothing/ExpandMissing, and the
    // slash would otherwise turn the folder name into two levels.
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    root_ = testsupport::TestFolder(name).make_preferred();
    // A run that was killed never reached TearDown, and numbered files it left behind would be
    // reported as already existing.
    fs::remove_all(root_);
    fs::create_directories(root_);
    std::string error;
    ASSERT_TRUE(packformat::BuildPack(kSampleItems, {.compress = true}, sample_, error)) << error;
    // The two-line output and the damaged stream cases need an entry that really is compressed, so
    // the setup stops here if the writer stored it.
    ASSERT_EQ(EntryAt(sample_, 7).flags, packformat::kFlagCompressed);
    packPath_ = Path("sample.pak");
    // Only the path is set. The folder is not created, so tests can check whether the tool made
    // it.
    dataDirectory_ = Path("out");
    WriteBytes(packPath_, sample_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // root_/relative with this platform's separators.
  std::string Path(const std::string& relative) const { return (root_ / relative).make_preferred().string(); }

  // Eight lowercase hex digits, so index 10 gives 0000000a.dat. The name takes 12 characters plus
  // the terminator. dataDirectory must come without a trailing separator, since one is added here.
  std::string NumberedName(uint32_t index, const std::string& dataDirectory) const {
    char name[16];
    std::snprintf(name, sizeof name, "%08x.dat", index);
    return dataDirectory + kSeparator + name;
  }
  std::string NumberedName(uint32_t index) const { return NumberedName(index, dataDirectory_); }

  ProcessResult Run(const std::vector<std::string>& arguments) const {
    // The working directory is root_, so relative arguments such as sample.pak and out resolve
    // inside the test's folder.
    ProcessResult result = RunProcess(HostPath(PAKMILL_BINARY), arguments, root_.string(), kTimeoutSeconds);
    EXPECT_TRUE(result.finished) << "pakmill did not finish; output so far:\n" << result.output;
    return result;
  }

  // The lines expand prints for intact entry index of pack, written to name.
  static std::string IntactEntryLines(const std::vector<uint8_t>& pack, uint32_t index,
                                      const std::string& name) {
    const PackEntry entry = EntryAt(pack, index);
    // A compressed entry gets one line with the sum of its unpacked bytes and one with the sum of
    // its stored stream, which for an intact entry equals dataSum. The unpacked bytes come from
    // kSampleFiles, so a compressed index must be a key there.
    if (entry.flags == packformat::kFlagCompressed) {
      return ChecksumLine(entry, packformat::Summ(kSampleFiles.at(index).data(), entry.unpackedSize)) +
             ChecksumLine(entry, entry.dataSum) + name + "\n";
    }
    // The prefix has no line break, so the checksums follow on the same line. A stored entry has a
    // single sum, as its stored and unpacked bytes are the same.
    return "Unpacked file " + ChecksumLine(entry, entry.dataSum) + name + "\n";
  }

  // Everything expand of pack into dataDirectory prints, with the lines of
  // some entries replaced.
  std::string ExpectedExpand(const std::vector<uint8_t>& pack, const std::string& dataDirectory,
                             const std::map<uint32_t, std::string>& replaced = {}) const {
    // The directory line comes first, then the file entries by index; directory entries print
    // nothing. A replacement stands for the entry's whole text, including the line with its file
    // name.
    std::string text = DirectoryLine(pack);
    for (const auto& [index, contents] : kSampleFiles) {
      const auto found = replaced.find(index);
      text += found != replaced.end() ? found->second
                                      : IntactEntryLines(pack, index, NumberedName(index, dataDirectory));
    }
    return text;
  }

  // The names of the files in directory.
  static std::set<std::string> FilesIn(const fs::path& directory) {
    std::set<std::string> names;
    // Iterating a missing directory would throw. An empty set lets the caller's comparison fail
    // with a readable message instead.
    if (!fs::exists(directory)) return names;
    for (const auto& item : fs::directory_iterator(directory)) names.insert(item.path().filename().string());
    return names;
  }

  fs::path root_;
  std::vector<uint8_t> sample_;
  std::string packPath_;
  std::string dataDirectory_;
};

TEST_F(PakmillTest, ExpandWritesEveryFileEntryAndCreatesTheDataDirectory) {
  // None of the three levels exists yet, so the tool has to create the parents as well as the last
  // folder.
  const std::string nested = Path("new/data/out");
  const ProcessResult result = Run({"/E", packPath_, nested});
  EXPECT_EQ(result.exitStatus, 0u);
  EXPECT_EQ(result.output, ExpectedExpand(sample_, nested));
  // Directories (0, 2, 3, 5) leave gaps in the numbering.
  EXPECT_EQ(FilesIn(nested),
            (std::set<std::string>{"00000001.dat", "00000004.dat", "00000006.dat", "00000007.dat"}));
  for (const auto& [index, contents] : kSampleFiles)
    EXPECT_EQ(ReadBytes(NumberedName(index, nested)), contents);
  // Expand must leave the pack itself unchanged.
  EXPECT_EQ(ReadBytes(packPath_), sample_);
}

TEST_F(PakmillTest, OptionIsCaseBlind) {
  for (const char* option : {"/e", "/E"}) {
    const ProcessResult result = Run({option, packPath_, dataDirectory_});
    EXPECT_EQ(result.exitStatus, 0u) << option;
    EXPECT_EQ(result.output, ExpectedExpand(sample_, dataDirectory_)) << option;
    // Expand keeps numbered files that exist, so without this the second spelling would print the
    // "alredy exists" lines instead of the checksums.
    fs::remove_all(dataDirectory_);
  }
  ASSERT_EQ(Run({"/E", packPath_, dataDirectory_}).exitStatus, 0u);
  // Makes the grouped pack differ from the sample, so that the last check proves /p and /P did
  // group.
  WriteBytes(NumberedName(4), Bytes("edited"));
  std::vector<std::vector<uint8_t>> grouped;
  for (const char* option : {"/p", "/P"}) {
    // Group appends to the pack it is given. Starting the second run from the first one's result
    // would shift the offsets, and the two packs could not be equal.
    WriteBytes(packPath_, sample_);
    const ProcessResult result = Run({option, packPath_, dataDirectory_});
    EXPECT_EQ(result.exitStatus, 0u) << option;
    EXPECT_EQ(result.output.substr(0, 11), "Packing...\n") << option;
    grouped.push_back(ReadBytes(packPath_));
  }
  EXPECT_EQ(grouped[0], grouped[1]);
  EXPECT_NE(grouped[0], sample_);
}

TEST_F(PakmillTest, AnyOtherCommandLinePrintsUsage) {
  // Covers an option with an extra letter, a wrong leading character, an empty option, an unknown
  // letter, a bare slash, and too few or too many arguments.
  const std::vector<std::vector<std::string>> commandLines = {
      {"/ex", packPath_, dataDirectory_},
      {"-e", packPath_, dataDirectory_},
      {"", packPath_, dataDirectory_},
      {"/x", packPath_, dataDirectory_},
      {"/", packPath_, dataDirectory_},
      {packPath_, dataDirectory_},
      {"/e", packPath_, dataDirectory_, "extra"},
      {},
  };
  for (const std::vector<std::string>& arguments : commandLines) {
    const ProcessResult result = Run(arguments);
    // The tool returns -1, which a parent process sees as 255 on POSIX systems and as 0xFFFFFFFF
    // on Windows, hence the shared constant.
    EXPECT_EQ(result.exitStatus, kExitStatusMinusOne) << testing::PrintToString(arguments);
    EXPECT_EQ(result.output, kUsage) << testing::PrintToString(arguments);
  }
  EXPECT_FALSE(fs::exists(dataDirectory_));
  EXPECT_EQ(ReadBytes(packPath_), sample_);
}

TEST_F(PakmillTest, EverySpellingOfTheDataDirectoryGivesTheSameNames) {
  const std::string expected = ExpectedExpand(sample_, dataDirectory_);
  // The last spelling passes through x, which does not exist. The path therefore has to be
  // simplified as text, because a POSIX system would fail to look up x before applying the two
  // dots.
  const std::vector<std::string> spellings = {
      dataDirectory_, dataDirectory_ + kSeparator, "out",
      std::string(".") + kSeparator + "x" + kSeparator + ".." + kSeparator + "out"};
  for (const std::string& spelling : spellings) {
    const ProcessResult result = Run({"/E", "sample.pak", spelling});
    EXPECT_EQ(result.exitStatus, 0u) << spelling;
    EXPECT_EQ(result.output, expected) << spelling;
    fs::remove_all(dataDirectory_);
  }
}

TEST_F(PakmillTest, ExistingNumberedFileIsKeptWithoutWaiting) {
  // Entry 4 is stored and entry 7 is compressed, so the check for an existing file is exercised
  // for both kinds.
  fs::create_directories(dataDirectory_);
  WriteBytes(NumberedName(4), Bytes("keep me"));
  WriteBytes(NumberedName(7), Bytes("and me"));
  const ProcessResult result = Run({"/E", packPath_, dataDirectory_});
  EXPECT_EQ(result.exitStatus, 0u);
  // A kept file gets one line and no checksums, and the run carries on with the entries after it.
  EXPECT_EQ(result.output, ExpectedExpand(sample_, dataDirectory_,
                                          {{4, "File " + NumberedName(4) + " alredy exists\n"},
                                           {7, "File " + NumberedName(7) + " alredy exists\n"}}));
  EXPECT_EQ(ReadBytes(NumberedName(4)), Bytes("keep me"));
  EXPECT_EQ(ReadBytes(NumberedName(7)), Bytes("and me"));
  EXPECT_EQ(ReadBytes(NumberedName(6)), kSampleFiles.at(6));
}

TEST_F(PakmillTest, GroupWithoutDataFilesOnlyRecomputesTheDirectoryCrc) {
  std::vector<uint8_t> stale = sample_;
  // Byte 12 is the low byte of directoryCrc, the last of the four header words. Once group has
  // recomputed it, the whole pack must equal the sample again, which shows that nothing else was
  // touched. The data directory does not exist here, and that is no error.
  stale[12] ^= 0xFF;
  WriteBytes(packPath_, stale);
  const ProcessResult result = Run({"/P", packPath_, dataDirectory_});
  EXPECT_EQ(result.exitStatus, 0u);
  EXPECT_EQ(result.output, "Packing...\n");
  EXPECT_EQ(ReadBytes(packPath_), sample_);
}

TEST_F(PakmillTest, GroupAppendsEditedFilesAndExpandReadsThemBack) {
  ASSERT_EQ(Run({"/E", packPath_, dataDirectory_}).exitStatus, 0u);
  // An empty file, one longer than before, and one that replaces a compressed entry with stored
  // data.
  const std::map<uint32_t, std::vector<uint8_t>> edited = {
      {1, {}}, {4, Bytes("hello, edited")}, {7, Bytes("a new sky, stored this time")}};
  for (const auto& [index, contents] : edited) WriteBytes(NumberedName(index), contents);
  fs::remove(NumberedName(6));  // a missing file is passed over silently

  const ProcessResult group = Run({"/P", packPath_, dataDirectory_});
  EXPECT_EQ(group.exitStatus, 0u);
  EXPECT_EQ(group.output,
            "Packing...\n" + NumberedName(1) + "\n" + NumberedName(4) + "\n" + NumberedName(7) + "\n");

  const std::vector<uint8_t> pack = ReadBytes(packPath_);
  // Files land back to back in index order without padding. With the old end at S, entry 1 is at S
  // with 0 bytes, entry 4 also at S with 13 bytes, and entry 7 at S + 13 with 27 bytes, so the
  // pack ends at S + 40.
  uint64_t appendAt = sample_.size();
  uint64_t appended = 0;
  for (const auto& [index, contents] : edited) {
    const PackEntry entry = EntryAt(pack, index);
    EXPECT_EQ(packformat::EntryKind(entry), packformat::kKindStored) << index;
    EXPECT_EQ(entry.nameCrc, EntryAt(sample_, index).nameCrc) << index;
    EXPECT_EQ(entry.unpackedSize, contents.size()) << index;
    EXPECT_EQ(entry.storedSize, contents.size()) << index;
    EXPECT_EQ(entry.dataSum, packformat::Summ(contents.data(), contents.size())) << index;
    EXPECT_EQ(entry.dataOffset, appendAt) << index;
    appendAt += contents.size();
    appended += contents.size();
  }
  // Fatal on a mismatch, because the checks below index into pack and compare ranges of the
  // sample's length.
  ASSERT_EQ(pack.size(), sample_.size() + appended);
  // Header words 0 to 2, the untouched entries and the old data stay as they were.
  EXPECT_TRUE(std::equal(sample_.begin(), sample_.begin() + 12, pack.begin()));
  // The directories and entry 6, whose numbered file was removed. Entry n starts at byte 16 + 24 *
  // n, so entry 6 starts at 160.
  for (uint32_t index : {0u, 2u, 3u, 5u, 6u}) {
    EXPECT_EQ(std::memcmp(&sample_[16 + 24 * index], &pack[16 + 24 * index], 24), 0) << index;
  }
  // The old contents of entries 1, 4 and 7 stay in place too: group adds data at the end and
  // points the entries there, without reclaiming space.
  const size_t dataStart = packformat::DirectoryEnd(8);
  EXPECT_TRUE(std::equal(sample_.begin() + dataStart, sample_.end(), pack.begin() + dataStart));
  EXPECT_EQ(packformat::HeaderOf(pack).directoryCrc, packformat::Crc32(pack.data() + 16, size_t{24} * 8));

  // Expanding the grouped pack: every line starts "Unpacked file ", with SUMM equal to CRC2.
  const std::string again = Path("again");
  // Goes to a new folder, since dataDirectory_ still holds numbered files that expand would keep.
  const ProcessResult expand = Run({"/E", packPath_, again});
  EXPECT_EQ(expand.exitStatus, 0u);
  std::string expected = DirectoryLine(pack);
  for (const uint32_t index : {1u, 4u, 6u, 7u}) {
    const PackEntry entry = EntryAt(pack, index);
    expected += "Unpacked file " + ChecksumLine(entry, entry.dataSum) + NumberedName(index, again) + "\n";
    EXPECT_EQ(ReadBytes(NumberedName(index, again)),
              edited.count(index) ? edited.at(index) : kSampleFiles.at(index));
  }
  EXPECT_EQ(expand.output, expected);
}

// A pack that cannot be used at all: one message naming it, exit -1, nothing
// written, the pack unchanged.
struct RefusedPackCase {
  const char* name;
  // Expand and group word some of the same failures differently, so the option belongs to the
  // case.
  const char* option;
  // Puts the pack (or something else, or nothing) at packPath; pack holds the
  // sample and keeps what was written.
  std::function<void(const std::string& packPath, std::vector<uint8_t>& pack)> prepare;
  // Used directly as an snprintf format with the path as its single argument, so it must contain
  // exactly one %s and no other conversion.
  const char* message;  // %s is the pack's path
};

// Found by GoogleTest through the argument's namespace; failures then show the case name instead
// of the bytes of the struct.
void PrintTo(const RefusedPackCase& test, std::ostream* out) { *out << test.name; }

class RefusedPackTest : public PakmillTest, public testing::WithParamInterface<RefusedPackCase> {};

TEST_P(RefusedPackTest, NamesThePackAndWritesNothing) {
  std::vector<uint8_t> pack = sample_;
  // Each prepare function starts with nothing at the path. AsDirectory needs this, because a
  // directory cannot be created where a file exists.
  fs::remove(packPath_);
  GetParam().prepare(packPath_, pack);

  const ProcessResult result = Run({GetParam().option, packPath_, dataDirectory_});
  EXPECT_EQ(result.exitStatus, kExitStatusMinusOne);
  char expected[512];
  std::snprintf(expected, sizeof expected, GetParam().message, packPath_.c_str());
  EXPECT_EQ(result.output, expected);
  // The refusal has to come before the data directory is created.
  EXPECT_FALSE(fs::exists(dataDirectory_));
  // For the missing pack and the directory there is no file to compare.
  if (fs::is_regular_file(packPath_)) {
    EXPECT_EQ(ReadBytes(packPath_), pack);
  }
}

void Absent(const std::string&, std::vector<uint8_t>&) {}
void AsDirectory(const std::string& path, std::vector<uint8_t>&) { fs::create_directory(path); }
// A file of length zero cannot be mapped, so expand reports the mapping, while group reports the
// missing header.
void Empty(const std::string& path, std::vector<uint8_t>& pack) {
  pack.clear();
  WriteBytes(path, pack);
}
// Leaves 10 of the header's 16 bytes.
void HalfAHeader(const std::string& path, std::vector<uint8_t>& pack) {
  pack.resize(10);
  WriteBytes(path, pack);
}
void DirectoryPastTheEnd(const std::string& path, std::vector<uint8_t>& pack) {
  // Byte 8 holds the entry count. A count of 1000 calls for 16 + 24 * 1000 = 24016 bytes, more
  // than the sample has.
  packformat::StoreLittleEndian32(1000, pack.data() + 8);
  WriteBytes(path, pack);
}
void CutInTheDirectory(const std::string& path, std::vector<uint8_t>& pack) {
  // One byte short of a whole directory, the largest size that must still be refused.
  pack.resize(packformat::DirectoryEnd(8) - 1);
  WriteBytes(path, pack);
}

// The lambda at the end turns each case name into part of the test name, so names must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Packs, RefusedPackTest,
    testing::Values(
        RefusedPackCase{"ExpandMissing", "/E", Absent, "Can't open dir file %s\n"},
        RefusedPackCase{"GroupMissing", "/P", Absent, "Can't create data file %s\n"},
        RefusedPackCase{"ExpandDirectory", "/E", AsDirectory, "Can't open dir file %s\n"},
        RefusedPackCase{"GroupDirectory", "/P", AsDirectory, "Can't create data file %s\n"},
        RefusedPackCase{"ExpandEmpty", "/E", Empty, "Can't map dir file %s\n"},
        RefusedPackCase{"GroupEmpty", "/P", Empty, "Pack file %s is too short for its header\n"},
        RefusedPackCase{"ExpandHalfHeader", "/E", HalfAHeader, "Pack file %s is too short for its header\n"},
        RefusedPackCase{"GroupHalfHeader", "/P", HalfAHeader, "Pack file %s is too short for its header\n"},
        RefusedPackCase{"ExpandHugeCount", "/E", DirectoryPastTheEnd,
                        "Pack file %s is too short for its directory\n"},
        RefusedPackCase{"GroupHugeCount", "/P", DirectoryPastTheEnd,
                        "Pack file %s is too short for its directory\n"},
        RefusedPackCase{"ExpandCutDirectory", "/E", CutInTheDirectory,
                        "Pack file %s is too short for its directory\n"},
        RefusedPackCase{"GroupCutDirectory", "/P", CutInTheDirectory,
                        "Pack file %s is too short for its directory\n"}),
    [](const testing::TestParamInfo<RefusedPackCase>& info) { return std::string(info.param.name); });

// One damaged entry: expand reports it in place of its usual lines, writes the
// other entries as usual and exits with 0.
struct DamagedEntryCase {
  const char* name;
  // Must be a key of kSampleFiles, because ExpectedExpand looks up replacements only for those
  // indexes.
  uint32_t index;
  std::function<void(PackEntry&)> damage;
  // The lines printed for the damaged entry, given the pack and its file name.
  std::function<std::string(const std::vector<uint8_t>& pack, const std::string& name)> lines;
  // What its numbered file holds afterwards; nullopt when it is not written.
  std::function<std::optional<std::vector<uint8_t>>(const std::vector<uint8_t>& written)> contents;
};

void PrintTo(const DamagedEntryCase& test, std::ostream* out) { *out << test.name; }

class DamagedEntryTest : public PakmillTest, public testing::WithParamInterface<DamagedEntryCase> {};

TEST_P(DamagedEntryTest, IsReportedAndTheRunGoesOn) {
  const DamagedEntryCase& damaged = GetParam();
  std::vector<uint8_t> pack = sample_;
  PackEntry entry = EntryAt(pack, damaged.index);
  damaged.damage(entry);
  packformat::SetEntryAt(pack, damaged.index, entry);
  // Keeps the directory CRC in step with the changed entry, so the damage under test is the only
  // one in the pack.
  packformat::RefreshDirectoryCrc(pack);
  WriteBytes(packPath_, pack);

  const ProcessResult result = Run({"/E", packPath_, dataDirectory_});
  EXPECT_EQ(result.exitStatus, 0u);
  const std::string name = NumberedName(damaged.index);
  // The expected lines are built after the run because CutStreamLines reads the file that the tool
  // has just written.
  EXPECT_EQ(result.output,
            ExpectedExpand(pack, dataDirectory_, {{damaged.index, damaged.lines(pack, name)}}));
  // Called even when no file is expected; NotWritten ignores the bytes it is given and returns
  // nullopt, which the next check takes to mean that the file must not exist.
  const std::optional<std::vector<uint8_t>> expected = damaged.contents(ReadBytes(name));
  EXPECT_EQ(fs::exists(name), expected.has_value());
  if (expected) {
    EXPECT_EQ(ReadBytes(name), *expected);
  }
  for (const auto& [index, contents] : kSampleFiles) {
    if (index != damaged.index) {
      EXPECT_EQ(ReadBytes(NumberedName(index)), contents) << index;
    }
  }
}

std::string Skipped(uint32_t index) {
  return Format("Entry %08x: data passes the end of the pack, skipped\n", index);
}
std::optional<std::vector<uint8_t>> NotWritten(const std::vector<uint8_t>&) { return std::nullopt; }

// Shared by the unknown kind and the differing stored size. In both, unpackedSize decides how much
// is written: with storedSize set to 3, the five bytes of hello still come out and are summed.
std::string WarnedLines(const std::vector<uint8_t>& pack, const std::string& name) {
  const PackEntry entry = EntryAt(pack, 4);
  return "Warning!!!! unpacked flag not set!\nUnpacked file " +
         ChecksumLine(entry, packformat::Summ("hello", 5)) + name + "\n";
}

// A stream cut short decodes only part of the file: the file still gets
// unpackedSize bytes, the decoded start and zeros for the rest.
std::string CutStreamLines(const std::vector<uint8_t>& pack, const std::string& name) {
  const PackEntry entry = EntryAt(pack, 7);
  // How far a cut stream decodes is not known in advance, so the first sum is taken from the
  // written file, whose contents the test checks separately. The second covers the halved stream
  // and so no longer matches dataSum.
  const std::vector<uint8_t> written = ReadBytes(name);
  return "Error unpacking\n" + ChecksumLine(entry, packformat::Summ(written.data(), written.size())) +
         ChecksumLine(entry, packformat::Summ(pack.data() + entry.dataOffset, entry.storedSize)) + name +
         "\n";
}
std::optional<std::vector<uint8_t>> DecodedStartThenZeros(const std::vector<uint8_t>& written) {
  const std::vector<uint8_t>& sky = kSampleFiles.at(7);
  // Counts the bytes before the first zero. This marks the end of the decoded part because the
  // sample bitmap holds letters only.
  size_t decoded = 0;
  while (decoded < written.size() && written[decoded] != 0) ++decoded;
  // The decoded part must be neither empty nor complete, or the case would not show a partial
  // result.
  EXPECT_GT(decoded, 0u);
  EXPECT_LT(decoded, sky.size());
  // Full unpacked length, so comparing the file with this checks its size, its decoded start and
  // its zero tail at once.
  std::vector<uint8_t> expected(sky.size(), 0);
  std::copy_n(sky.begin(), std::min(decoded, sky.size()), expected.begin());
  return expected;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, DamagedEntryTest,
    testing::Values(DamagedEntryCase{"StoredDataPastTheEnd", 4, [](PackEntry& e) { e.dataOffset += 100000; },
                                     [](auto&, auto&) { return Skipped(4); }, NotWritten},
                    DamagedEntryCase{"StoredRangeWrapsAround", 4,
                                     [](PackEntry& e) {
                                       // In 32 bits, 0xFFFFFFF0 + 0x20 wraps to 0x10, which would
                                       // seem to lie inside the pack. The entry is skipped only if
                                       // the end is computed in a wider type.
                                       e.dataOffset = 0xFFFFFFF0u;
                                       e.unpackedSize = e.storedSize = 0x20;
                                     },
                                     [](auto&, auto&) { return Skipped(4); }, NotWritten},
                    DamagedEntryCase{"CompressedStreamPastTheEnd", 7,
                                     [](PackEntry& e) { e.storedSize += 100000; },
                                     [](auto&, auto&) { return Skipped(7); }, NotWritten},
                    DamagedEntryCase{"UnknownKindIsStored", 4, [](PackEntry& e) { e.flags = 2; }, WarnedLines,
                                     [](auto&) { return std::optional(Bytes("hello")); }},
                    DamagedEntryCase{"StoredSizeDiffers", 4, [](PackEntry& e) { e.storedSize = 3; },
                                     WarnedLines, [](auto&) { return std::optional(Bytes("hello")); }},
                    DamagedEntryCase{"CompressedStreamCutShort", 7, [](PackEntry& e) { e.storedSize /= 2; },
                                     CutStreamLines, DecodedStartThenZeros}),
    [](const testing::TestParamInfo<DamagedEntryCase>& info) { return std::string(info.param.name); });

TEST_F(PakmillTest, DataDirectoryMustLeaveRoomForNumberedNames) {
  // The longest data directory whose numbered names fit 260 characters with
  // the terminator: 259 - 12 characters including its separator.
  const size_t longest = 259 - 12;
  const std::string base = Path("");  // ends with the separator
  // Keeps the subtraction below from wrapping around when the test folder's own path is long.
  ASSERT_LT(base.size() + 20, longest);
  // The 1 is for the separator the tool adds: 246 characters, the separator and a 12-character
  // name make 259. One more character in tooLong makes 260, which leaves no room for the
  // terminator.
  const std::string fits = base + std::string(longest - base.size() - 1, 'd');
  const std::string tooLong = fits + "e";

  for (const char* option : {"/E", "/P"}) {
    const ProcessResult refused = Run({option, packPath_, tooLong});
    EXPECT_EQ(refused.exitStatus, kExitStatusMinusOne) << option;
    EXPECT_EQ(refused.output, "Path too long: " + tooLong + "\n") << option;
  }
  const std::string wayTooLong = base + std::string(300, 'w');
  EXPECT_EQ(Run({"/E", packPath_, wayTooLong}).output, "Path too long: " + wayTooLong + "\n");
  // The limit holds for the pack's path as well as for the data directory.
  EXPECT_EQ(Run({"/E", wayTooLong, dataDirectory_}).output, "Path too long: " + wayTooLong + "\n");
  EXPECT_EQ(ReadBytes(packPath_), sample_);

  const ProcessResult fitted = Run({"/E", packPath_, fits});
  EXPECT_EQ(fitted.exitStatus, 0u);
  EXPECT_EQ(fitted.output, ExpectedExpand(sample_, fits));
  EXPECT_EQ(NumberedName(7, fits).size(), 259u);
  // Group reads the same 259-character names back.
  const ProcessResult grouped = Run({"/P", packPath_, fits});
  EXPECT_EQ(grouped.exitStatus, 0u);
  std::string packed = "Packing...\n";
  for (const auto& [index, contents] : kSampleFiles) packed += NumberedName(index, fits) + "\n";
  EXPECT_EQ(grouped.output, packed);
}

// Offsets and sizes are u32: group refuses a numbered file that would place
// data past 4 GiB, and leaves its entry as it was.
TEST_F(PakmillTest, GroupRefusesDataPastFourGibibytes) {
  fs::create_directories(dataDirectory_);
  WriteBytes(NumberedName(4), {});
  // Exactly 4 GiB, one more than the largest u32, so the size alone rules the file out wherever it
  // would be placed.
  ASSERT_TRUE(SetFileLength(NumberedName(4), 0x100000000ull));
  WriteBytes(NumberedName(6), Bytes("fits"));
  ProcessResult result = Run({"/P", packPath_, dataDirectory_});
  EXPECT_EQ(result.exitStatus, 0u);
  EXPECT_EQ(result.output, "Packing...\nData file " + NumberedName(4) +
                               " does not fit the pack's 4 GiB, skipped\n" + NumberedName(6) + "\n");
  std::vector<uint8_t> pack = ReadBytes(packPath_);
  EXPECT_EQ(std::memcmp(&pack[16 + 24 * 4], &sample_[16 + 24 * 4], 24), 0);
  // Entry 6 starts at the old end of the pack, so the refused file before it left no bytes behind.
  EXPECT_EQ(EntryAt(pack, 6).dataOffset, sample_.size());
  EXPECT_EQ(pack.size(), sample_.size() + 4);

  // A pack just short of 4 GiB takes an empty file but not a 16-byte one.
  fs::remove(NumberedName(4));
  // Placed at 0xFFFFFFF8, 16 bytes would end at 0x100000008, past 4 GiB. The empty file for entry
  // 7 ends where it starts and still fits.
  WriteBytes(NumberedName(6), std::vector<uint8_t>(16, 'x'));
  WriteBytes(NumberedName(7), {});
  const uint64_t nearlyFull = 0xFFFFFFF8ull;
  ASSERT_TRUE(SetFileLength(packPath_, nearlyFull));
  // Taken after the first group run, so entry 6 here already points to the appended "fits" data,
  // and the refused second file must leave it that way.
  const std::vector<uint8_t> directoryBefore(pack.begin(), pack.begin() + 16 + std::ptrdiff_t{24} * 8);
  result = Run({"/P", packPath_, dataDirectory_});
  EXPECT_EQ(result.exitStatus, 0u);
  EXPECT_EQ(result.output, "Packing...\nData file " + NumberedName(6) +
                               " does not fit the pack's 4 GiB, skipped\n" + NumberedName(7) + "\n");
  EXPECT_EQ(fs::file_size(packPath_), nearlyFull);
  // Reads just the directory, as loading the whole file would take almost 4 GiB of memory.
  std::ifstream in(packPath_, std::ios::binary);
  std::vector<uint8_t> directory(16 + 24 * 8);
  in.read(reinterpret_cast<char*>(directory.data()), static_cast<std::streamsize>(directory.size()));
  EXPECT_EQ(std::memcmp(&directory[16 + 24 * 6], &directoryBefore[16 + 24 * 6], 24), 0);
  EXPECT_EQ(EntryAt(directory, 7).dataOffset, nearlyFull);
  EXPECT_EQ(EntryAt(directory, 7).unpackedSize, 0u);

  // The pack near 4 GiB still expands, its last entry at the very end. A 32-bit
  // process has no room to map it whole: it is named, and nothing is written.
  const std::string again = Path("again");
  result = Run({"/E", packPath_, again});
  // The test and the tool are built for the same platform, so the test's own pointer size tells
  // which outcome to expect.
  if constexpr (sizeof(void*) < sizeof(uint64_t)) {
    EXPECT_EQ(result.exitStatus, 0xFFFFFFFFu);
    EXPECT_EQ(result.output, "Can't map dir file " + packPath_ + "\n");
    EXPECT_FALSE(fs::exists(again));
    return;
  }
  EXPECT_EQ(result.exitStatus, 0u);
  // Entry 4 keeps its original contents because its file was refused, entry 6 has the data of the
  // first group run, and entry 7 was replaced by the empty file.
  const std::map<uint32_t, std::vector<uint8_t>> expanded = {
      {1, {}}, {4, Bytes("hello")}, {6, Bytes("fits")}, {7, {}}};
  for (const auto& [index, contents] : expanded)
    EXPECT_EQ(ReadBytes(NumberedName(index, again)), contents) << index;
  // With the contents checked above, an equal count shows that no extra file was written.
  EXPECT_EQ(FilesIn(again).size(), expanded.size());
}

}  // namespace
}  // namespace pakmill

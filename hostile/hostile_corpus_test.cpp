// The hostile-input corpus: hand-made malformed packs, each with what every
// reader must make of it. One table; each row runs the real programs (natively,
// or the .exe files with this test under wine):
//   pakmill /E   exit status, the lines beyond the routine ones, the files written
//   pakmill /P   exit status and output with one numbered file present; a refused
//                pack stays byte for byte, an accepted one gets a sound directory
//   pakforge verify   exit status and its first line
//   pakforge list     refuses with one line exactly what is no pack
//   packcat           exit status and its last line, pack read from disk and
//                     loaded whole into memory alike
//   pakforge names, extract, compact and replace   exit status and first line;
//                     a refusal writes nothing, the pack stays byte for byte,
//                     and no command leaves a file beside the pack
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "packformat/checksums.h"
#include "packformat/pack_format.h"
#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"
#include "testsupport/process_runner.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace {

namespace fs = std::filesystem;
using packformat::EntryAt;
using packformat::PackEntry;
using packformat::SetEntryAt;
using testsupport::HostPath;
using testsupport::kExitStatusMinusOne;
using testsupport::ProcessResult;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

constexpr int kTimeoutSeconds = 60;

// The base pack: 0 root {1, 2}, 1 readme.txt (stored), 2 textures {3},
// 3 textures/sky.bmp (an LZO1X stream of 4000 bytes that stays above the
// in-place limit of a small unpackedSize).
std::vector<uint8_t> SkyBitmap() {
  std::vector<uint8_t> sky;
  sky.reserve(4000);
  uint32_t state = 7;
  for (int i = 0; i < 4000; ++i) {
    state = state * 1103515245u + 12345u;
    sky.push_back((state >> 16) & 1 ? 'a' : 'b');
  }
  return sky;
}
const std::vector<uint8_t> kReadme = {'h', 'e', 'l', 'l', 'o', ' ', 'r', 'e', 'a', 'd', 'm', 'e'};

std::vector<uint8_t> BasePack() {
  std::vector<uint8_t> pack;
  std::string error;
  const bool built =
      packformat::BuildPack({{"readme.txt", false, kReadme}, {"textures/sky.bmp", false, SkyBitmap()}},
                            {.compress = true}, pack, error);
  if (!built || EntryAt(pack, 3).flags != packformat::kFlagCompressed || EntryAt(pack, 3).storedSize < 1000)
    ADD_FAILURE() << "the base pack is not as this test expects " << error;
  return pack;
}

// A copy of the base pack with one entry changed and directoryCrc refreshed.
std::vector<uint8_t> WithEntry(uint32_t index,
                               const std::function<void(PackEntry&, size_t packLength)>& change) {
  std::vector<uint8_t> pack = BasePack();
  PackEntry entry = EntryAt(pack, index);
  change(entry, pack.size());
  SetEntryAt(pack, index, entry);
  packformat::RefreshDirectoryCrc(pack);
  return pack;
}

std::vector<uint8_t> Cut(size_t length) {
  std::vector<uint8_t> pack = BasePack();
  pack.resize(length);
  return pack;
}

std::vector<uint8_t> WithEntryCount(uint32_t count) {
  std::vector<uint8_t> pack = BasePack();
  packformat::StoreLittleEndian32(count, pack.data() + 8);
  return pack;
}

// What one program must print and return. Texts may hold {pack} and {data}
// ({out}: the data directory without the separator),
// the absolute paths of the pack and the data directory as given.
struct Outcome {
  uint32_t status;
  std::vector<std::string> lines;
};

// pakforge names --out, extract, compact, and replace of readme.txt. A line
// ending in '*' stands for every line that starts with what comes before it.
// A second line is one that must appear somewhere in the output: the damage
// a command that read what it could reports (and it wrote its output).
struct ModdingOutcomes {
  Outcome names, extract, compact, replace;
};

struct HostileCase {
  const char* name;
  std::function<std::vector<uint8_t>()> make;  // none: the pack is a directory
  Outcome expand;                              // lines beyond the routine ones
  std::set<std::string> expandFiles;           // numbered files written
  Outcome group;                               // whole output, 00000001.dat present
  Outcome verify;                              // first line
  const char* packcatName;
  Outcome packcat;          // last line
  ModdingOutcomes modding;  // first lines
};
void PrintTo(const HostileCase& test, std::ostream* out) { *out << test.name; }

const std::set<std::string> kBothFiles = {"00000001.dat", "00000003.dat"};
const Outcome kGroupsOne = {0, {"Packing...", "{data}00000001.dat"}};
const Outcome kReadmeFromPack = {0, {"data/readme.txt: 12 bytes from the pack, SUMM=374BEA38"}};

// The modding commands' outcomes: a refusal is one line naming the pack, the
// same for all four when the header or a range is wrong.
Outcome Refused(const std::string& line) { return {1, {"pakforge: {pack}: " + line}}; }
// The system's reason for not reading a folder as a file.
constexpr const char* kDirectoryReason = "*";
ModdingOutcomes AllRefused(const std::string& line) {
  return {Refused(line), Refused(line), Refused(line), Refused(line)};
}
// extract's first line when it finds no name for either file.
const std::string kExtractedUnnamed = "{out}: 2 files written, 0 by name, 2 under unnamed/";
// A pack whose ranges hold: names finds readme.txt and textures, extract
// writes readme.txt by the name it finds and the other file unnamed, compact
// and replace write the pack anew.
ModdingOutcomes RangesHold() {
  return {{0, {"{pack}: recovered 2 of 3 names"}},
          {0, {"{out}: 2 files written, 1 by name, 1 under unnamed/"}},
          {0, {"{pack}: no dead space; left as it is"}},
          {0, {"{pack}: 4 entries, 1805 bytes (was 1812 bytes)"}}};
}
// A pack the game's mount refuses: names and extract give what they can and
// say how it is damaged; the edits leave it as it is.
Outcome Salvaged(const std::string& first, const std::string& damage) {
  return {1, {first, "pakforge: {pack} is damaged: " + damage}};
}
Outcome EditRefused(const std::string& damage) {
  return {1,
          {"pakforge: {pack} is damaged: " + damage +
           "; the pack is left as it is (--force writes what is sound)"}};
}
ModdingOutcomes MountRefused(const std::string& damage, const std::string& extractFirst) {
  return {Salvaged(RangesHold().names.lines[0], damage), Salvaged(extractFirst, damage), EditRefused(damage),
          EditRefused(damage)};
}
ModdingOutcomes DataPastTheEnd(const std::string& entry) {
  const std::string damage = "entry " + entry + ": data range passes the end of the pack";
  return MountRefused(
      damage, "pakforge: {pack}: entry " + entry + " left out: its data range passes the end of the pack");
}
// extract refuses a stream that does not decode in the sentence verify
// gives the fault.
ModdingOutcomes UndecodableStream(const std::string& fault) {
  ModdingOutcomes outcomes = RangesHold();
  outcomes.extract = Refused(fault);
  return outcomes;
}

const std::vector<HostileCase>& Cases() {
  static const std::vector<HostileCase> cases = {
      {"empty-file",
       [] { return std::vector<uint8_t>{}; },
       {kExitStatusMinusOne, {"Can't map dir file {pack}"}},
       {},
       {kExitStatusMinusOne, {"Pack file {pack} is too short for its header"}},
       {1, {"header: the pack is 0 bytes, shorter than the header"}},
       "data/readme.txt",
       {1, {"packcat: {pack} refused, mount error 2 (the pack is shorter than its header)"}},
       AllRefused("header: the pack is 0 bytes, shorter than the header")},
      {"pack-is-a-directory",
       nullptr,
       {kExitStatusMinusOne, {"Can't open dir file {pack}"}},
       {},
       {kExitStatusMinusOne, {"Can't create data file {pack}"}},
       {1, {"pakforge: {pack}: is not a regular file"}},
       "data/readme.txt",
       {1, {"packcat: {pack} refused, mount error 1 (the pack file did not open, or is 4 GiB or larger)"}},
       ModdingOutcomes{Refused(kDirectoryReason), Refused(kDirectoryReason), Refused("not a regular file"),
                       Refused("not a regular file")}},
      {"truncated-header",
       [] { return Cut(10); },
       {kExitStatusMinusOne, {"Pack file {pack} is too short for its header"}},
       {},
       {kExitStatusMinusOne, {"Pack file {pack} is too short for its header"}},
       {1, {"header: the pack is 10 bytes, shorter than the header"}},
       "data/readme.txt",
       {1, {"packcat: {pack} refused, mount error 2 (the pack is shorter than its header)"}},
       AllRefused("header: the pack is 10 bytes, shorter than the header")},
      {"truncated-directory",
       [] { return Cut(16 + 24 * 2 + 5); },
       {kExitStatusMinusOne, {"Pack file {pack} is too short for its directory"}},
       {},
       {kExitStatusMinusOne, {"Pack file {pack} is too short for its directory"}},
       {1, {"header: the directory needs 112 bytes, the pack has 69"}},
       "data/readme.txt",
       {1,
        {"packcat: {pack} refused, mount error 3 (the pack is shorter than the directory its header "
         "announces)"}},
       AllRefused("header: the directory needs 112 bytes, the pack has 69")},
      {"entry-count-near-2^32",
       [] { return WithEntryCount(0xFFFFFFFFu); },
       {kExitStatusMinusOne, {"Pack file {pack} is too short for its directory"}},
       {},
       {kExitStatusMinusOne, {"Pack file {pack} is too short for its directory"}},
       {1, {"header: the directory needs 103079215096 bytes, the pack has 1812"}},
       "data/readme.txt",
       {1,
        {"packcat: {pack} refused, mount error 3 (the pack is shorter than the directory its header "
         "announces)"}},
       AllRefused("header: the directory needs 103079215096 bytes, the pack has 1812")},
      {"child-range-past-entry-count",
       [] { return WithEntry(0, [](PackEntry& root, size_t) { root.childCount = 9; }); },
       {0, {}},
       kBothFiles,
       kGroupsOne,
       {1, {"entry 00000000: child range passes the end of the directory"}},
       "data/readme.txt",
       {1, {"packcat: {pack} refused, mount error 6 (a directory's children lie outside the directory)"}},
       [] {
         // No name is recovered through a child range that passes the directory.
         ModdingOutcomes outcomes =
             MountRefused("entry 00000000: child range passes the end of the directory", kExtractedUnnamed);
         outcomes.names.lines[0] = "{pack}: recovered 0 of 3 names";
         return outcomes;
       }()},
      // Entry 0 holds a file's kind: no tree to walk, whatever else holds.
      {"root-is-a-file",
       [] { return WithEntry(0, [](PackEntry& root, size_t) { root.flags = 0; }); },
       // pakmill works by index: entry 0 is a stored file of one byte.
       {0, {"Warning!!!! unpacked flag not set!"}},
       {"00000000.dat", "00000001.dat", "00000003.dat"},
       kGroupsOne,
       {1, {"entry 00000000: the root directory is missing"}},
       "data/readme.txt",
       {1, {"packcat: {pack} refused, mount error 5 (the pack has no root directory)"}},
       AllRefused("entry 00000000: the root directory is missing")},
      // textures lists the root, readme.txt and itself: paths may go round,
      // and every walk still ends with its path.
      {"directory-cycle",
       [] {
         return WithEntry(2, [](PackEntry& textures, size_t) {
           textures.firstChild = 0;
           textures.childCount = 3;
         });
       },
       {0, {}},
       kBothFiles,
       kGroupsOne,
       {1, {"entry 00000002: child range includes the root or an ancestor"}},
       "data/textures/textures/readme.txt",
       {0, {"data/textures/textures/readme.txt: 12 bytes from the pack, SUMM=374BEA38"}},
       RangesHold()},
      {"stored-data-past-the-end",
       [] { return WithEntry(1, [](PackEntry& readme, size_t length) { readme.dataOffset = length - 4; }); },
       {0, {"Entry 00000001: data passes the end of the pack, skipped"}},
       {"00000003.dat"},
       kGroupsOne,
       {1, {"entry 00000001: data range passes the end of the pack"}},
       "data/readme.txt",
       {1, {"packcat: {pack} refused, mount error 7 (a file's data runs past the end of the pack)"}},
       DataPastTheEnd("00000001")},
      {"compressed-data-past-the-end",
       [] {
         return WithEntry(
             3, [](PackEntry& sky, size_t length) { sky.storedSize = length - sky.dataOffset + 1; });
       },
       {0, {"Entry 00000003: data passes the end of the pack, skipped"}},
       {"00000001.dat"},
       kGroupsOne,
       {1, {"entry 00000003: data range passes the end of the pack"}},
       "data/textures/sky.bmp",
       {1, {"packcat: {pack} refused, mount error 7 (a file's data runs past the end of the pack)"}},
       DataPastTheEnd("00000003")},
      // unpackedSize 16 allows at most 148 stored bytes for the in-place decode.
      {"stored-size-above-in-place-capacity",
       [] { return WithEntry(3, [](PackEntry& sky, size_t) { sky.unpackedSize = 16; }); },
       {0, {"Error unpacking"}},
       kBothFiles,
       kGroupsOne,
       {1, {"entry 00000003: storedSize 1688 passes the in-place limit 148"}},
       "data/textures/sky.bmp",
       {1, {"data/textures/sky.bmp: not opened, error 2005 (reading failed, or the stored data is damaged)"}},
       UndecodableStream("entry 00000003: LZO1X stream does not decode within 16 bytes")},
      {"stream-decodes-short",
       [] { return WithEntry(3, [](PackEntry& sky, size_t) { sky.unpackedSize = 5000; }); },
       {0, {"Error unpacking"}},
       kBothFiles,
       kGroupsOne,
       {1, {"entry 00000003: LZO1X stream decodes to 4000 bytes, unpackedSize is 5000"}},
       "data/textures/sky.bmp",
       {1, {"data/textures/sky.bmp: not opened, error 2005 (reading failed, or the stored data is damaged)"}},
       UndecodableStream("entry 00000003: LZO1X stream decodes to 4000 bytes, unpackedSize is 5000")},
      {"stream-decodes-long",
       [] { return WithEntry(3, [](PackEntry& sky, size_t) { sky.unpackedSize = 3000; }); },
       {0, {"Error unpacking"}},
       kBothFiles,
       kGroupsOne,
       {1, {"entry 00000003: LZO1X stream does not decode within 3000 bytes"}},
       "data/textures/sky.bmp",
       {1, {"data/textures/sky.bmp: not opened, error 2005 (reading failed, or the stored data is damaged)"}},
       UndecodableStream("entry 00000003: LZO1X stream does not decode within 3000 bytes")},
      // One bit of readme.txt's nameCrc, directoryCrc as it was: the game
      // refuses the pack, pakmill reads it as it reads any.
      {"name-crc-bit-flipped",
       [] {
         std::vector<uint8_t> pack = BasePack();
         pack[packformat::kHeaderSize + packformat::kEntrySize] ^= 0x01;
         return pack;
       },
       {0, {}},
       kBothFiles,
       kGroupsOne,
       {1, {"header: directoryCrc is DFA7B465, the directory's CRC-32 is 71ACE7F1"}},
       "data/readme.txt",
       {1, {"packcat: {pack} refused, mount error 4 (the directory does not match its CRC)"}},
       {Salvaged("{pack}: recovered 1 of 3 names",
                 "header: directoryCrc is DFA7B465, the directory's CRC-32 is 71ACE7F1"),
        Salvaged(kExtractedUnnamed, "header: directoryCrc is DFA7B465, the directory's CRC-32 is 71ACE7F1"),
        EditRefused("header: directoryCrc is DFA7B465, the directory's CRC-32 is 71ACE7F1"),
        EditRefused("header: directoryCrc is DFA7B465, the directory's CRC-32 is 71ACE7F1")}},
      // A ZIP archive taken for a pack: its local header's bytes 8 to 11
      // (method and time) read as an entry count of about 2.8 billion.
      {"zip-archive",
       [] {
         std::vector<uint8_t> zip = {'P', 'K', 3, 4, 0x14, 0, 0, 0, 8, 0, 0x5A, 0xA7, 0x3B, 0x55};
         zip.resize(1812, 'z');
         return zip;
       },
       {kExitStatusMinusOne, {"Pack file {pack} is too short for its directory"}},
       {},
       {kExitStatusMinusOne, {"Pack file {pack} is too short for its directory"}},
       {1, {"this is a ZIP archive, not a pack"}},
       "data/readme.txt",
       {1,
        {"packcat: {pack} refused, mount error 3 (the pack is shorter than the directory its header "
         "announces)"}},
       AllRefused("this is a ZIP archive, not a pack")},
      {"sound-base-pack",
       [] { return BasePack(); },
       {0, {}},
       kBothFiles,
       kGroupsOne,
       {0,
        {"ok: 4 entries (2 directories, 1 stored file, 1 compressed file), 4012 bytes unpacked, 1700 "
         "stored, dead space 0 bytes (0.0 %)"}},
       "data/readme.txt",
       kReadmeFromPack,
       RangesHold()},
  };
  return cases;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The lines of an expand that are not the routine ones of an entry that went
// well: the directory line, the checksum lines and the written file names.
std::vector<std::string> NotableExpandLines(const std::string& output, const std::string& dataDirectory) {
  std::vector<std::string> notable;
  for (const std::string& line : Lines(output)) {
    const bool routine = line.starts_with("Dir CRC=") || line.starts_with("CRC1 = ") ||
                         line.starts_with("Unpacked file CRC1 = ") || line.starts_with(dataDirectory);
    if (!routine) notable.push_back(line);
  }
  return notable;
}

std::set<std::string> FilesIn(const fs::path& directory) {
  std::set<std::string> names;
  if (!fs::exists(directory)) return names;
  for (const auto& item : fs::directory_iterator(directory)) names.insert(item.path().filename().string());
  return names;
}

std::string Program(const char* buildPath) { return HostPath(buildPath); }

class HostileCorpusTest : public testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override {
    std::string name = std::string("hostile-") + GetParam().name;
    for (char& c : name) {
      if (c == '^') c = '-';
    }
    root_ = testsupport::TestFolder(name).make_preferred();
    fs::remove_all(root_);
    fs::create_directories(root_);
    packPath_ = Path("hostile.pak");
    dataDirectory_ = Path("out");
    if (GetParam().make) {
      pack_ = GetParam().make();
      WriteBytes(packPath_, pack_);
    } else {
      fs::create_directories(packPath_);
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Path(const std::string& relative) const { return (root_ / relative).make_preferred().string(); }

  std::vector<std::string> Expected(const std::vector<std::string>& lines) const {
    std::vector<std::string> expected;
    for (std::string line : lines) {
      for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{pack}", packPath_},
                                        {"{data}", dataDirectory_ + Separator()},
                                        {"{out}", dataDirectory_}}) {
        if (const size_t at = line.find(mark); at != std::string::npos) line.replace(at, mark.size(), value);
      }
      expected.push_back(line);
    }
    return expected;
  }

  static std::string Separator() { return std::string(1, fs::path::preferred_separator); }

  ProcessResult Run(const char* program, const std::vector<std::string>& arguments) const {
    ProcessResult result =
        testsupport::RunProcess(Program(program), arguments, root_.string(), kTimeoutSeconds);
    EXPECT_TRUE(result.finished) << program << " did not finish; output so far:\n" << result.output;
    return result;
  }

  fs::path root_;
  std::string packPath_;
  std::string dataDirectory_;
  std::vector<uint8_t> pack_;
};

TEST_P(HostileCorpusTest, PakmillExpand) {
  const HostileCase& test = GetParam();
  const ProcessResult result = Run(PAKMILL_BINARY, {"/E", packPath_, dataDirectory_});
  EXPECT_EQ(result.exitStatus, test.expand.status) << result.output;
  EXPECT_EQ(NotableExpandLines(result.output, dataDirectory_ + Separator()), Expected(test.expand.lines))
      << result.output;
  EXPECT_EQ(FilesIn(dataDirectory_), test.expandFiles);
  if (test.make) {
    EXPECT_EQ(ReadBytes(packPath_), pack_);
  }
}

TEST_P(HostileCorpusTest, PakmillGroup) {
  const HostileCase& test = GetParam();
  const std::vector<uint8_t> edited = {'e', 'd', 'i', 't', 'e', 'd'};
  fs::create_directories(dataDirectory_);
  WriteBytes(Path("out/00000001.dat"), edited);
  const ProcessResult result = Run(PAKMILL_BINARY, {"/P", packPath_, dataDirectory_});
  EXPECT_EQ(result.exitStatus, test.group.status) << result.output;
  EXPECT_EQ(Lines(result.output), Expected(test.group.lines));
  if (!test.make) return;
  const std::vector<uint8_t> after = ReadBytes(packPath_);
  if (test.group.status != 0) {
    EXPECT_EQ(after, pack_) << "a refused pack changed";
    return;
  }
  // The old bytes stay, the numbered file is appended, and entry 1 points at it.
  ASSERT_EQ(after.size(), pack_.size() + edited.size());
  const PackEntry readme = EntryAt(after, 1);
  EXPECT_EQ(readme.dataOffset, pack_.size());
  EXPECT_EQ(readme.storedSize, edited.size());
  EXPECT_EQ(readme.unpackedSize, edited.size());
  EXPECT_EQ(readme.dataSum, packformat::Summ(edited.data(), edited.size()));
  EXPECT_TRUE(std::equal(edited.begin(), edited.end(), after.begin() + readme.dataOffset));
  const uint32_t count = packformat::HeaderOf(after).entryCount;
  EXPECT_EQ(
      packformat::HeaderOf(after).directoryCrc,
      packformat::Crc32(after.data() + packformat::kHeaderSize, size_t{packformat::kEntrySize} * count));
}

TEST_P(HostileCorpusTest, PakforgeVerify) {
  const HostileCase& test = GetParam();
  const ProcessResult result = Run(PAKFORGE_BINARY, {"verify", packPath_});
  EXPECT_EQ(result.exitStatus, test.verify.status) << result.output;
  // Only the first line: the problems of one entry come in the order found.
  std::vector<std::string> lines = Lines(result.output);
  lines.resize(std::min<size_t>(lines.size(), 1));
  EXPECT_EQ(lines, Expected(test.verify.lines)) << result.output;
}

// list shows rows, the root first, only for a pack whose header, directory and
// root are there: anything else gets exit 1 and one "pakforge: " line, no rows
// before it. A pack the game's mount refuses gets its rows, then the damage,
// and exit 1.
TEST_P(HostileCorpusTest, PakforgeListRefusesWhatIsNoPack) {
  const HostileCase& test = GetParam();
  const std::string verifyFirst = test.verify.lines.empty() ? "" : test.verify.lines[0];
  const bool noPack = verifyFirst.starts_with("header: the") || verifyFirst.starts_with("pakforge:") ||
                      verifyFirst.starts_with("this is a ") ||
                      verifyFirst.find("root directory is missing") != std::string::npos;
  const ProcessResult result = Run(PAKFORGE_BINARY, {"list", packPath_});
  const std::vector<std::string> lines = Lines(result.output);
  if (noPack) {
    EXPECT_EQ(result.exitStatus, 1u) << result.output;
    ASSERT_EQ(lines.size(), 1u) << result.output;
    EXPECT_EQ(lines[0].rfind("pakforge: ", 0), 0u) << result.output;
  } else {
    const bool damaged = test.modding.compact.lines[0].find(" is damaged: ") != std::string::npos;
    EXPECT_EQ(result.exitStatus, damaged ? 1u : 0u) << result.output;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("00000000  dir", 0), 0u) << result.output;  // the root row first
    EXPECT_EQ(lines.back().find(" is damaged: ") != std::string::npos, damaged) << result.output;
  }
}

// diff compares only packs the game mounts: one the edits refuse is trouble
// (exit 2, one line naming it), never a difference; a sound one equals itself.
TEST_P(HostileCorpusTest, PakforgeDiffOfItself) {
  const HostileCase& test = GetParam();
  const bool refused = test.modding.compact.status != 0;
  const ProcessResult result = Run(PAKFORGE_BINARY, {"diff", packPath_, packPath_});
  EXPECT_EQ(result.exitStatus, refused ? 2u : 0u) << result.output;
  const std::vector<std::string> lines = Lines(result.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind(refused ? "pakforge: " : "no differences", 0), 0u) << result.output;
}

TEST_P(HostileCorpusTest, Packcat) {
  const HostileCase& test = GetParam();
  for (const bool inMemory : {false, true}) {
    std::vector<std::string> arguments = {packPath_, "data", test.packcatName};
    if (inMemory) arguments.insert(arguments.begin(), "--memory");
    const ProcessResult result = Run(PACKCAT_BINARY, arguments);
    EXPECT_EQ(result.exitStatus, test.packcat.status)
        << (inMemory ? "in memory\n" : "from disk\n") << result.output;
    const std::vector<std::string> lines = Lines(result.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::vector<std::string>{lines.back()}, Expected(test.packcat.lines))
        << (inMemory ? "in memory\n" : "from disk\n") << result.output;
  }
}

// The modding commands on the hostile pack, each on the pack as made: what
// they print first, that a refusal writes nothing (no names file, no extracted
// file, the pack byte for byte), and that nothing lands beside the pack.
TEST_P(HostileCorpusTest, PakforgeModding) {
  const HostileCase& test = GetParam();
  const std::vector<uint8_t> title = {'t', 'i', 't', 'l', 'e'};
  WriteBytes(Path("title.txt"), title);
  const std::set<std::string> before = FilesIn(root_);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const Outcome& expected;
    const char* writes;  // what the command writes besides the pack, if anything
  } commands[] = {
      {"names", {"names", packPath_, "--out", Path("scene.names")}, test.modding.names, "scene.names"},
      {"extract", {"extract", packPath_, dataDirectory_}, test.modding.extract, "out"},
      {"compact", {"compact", packPath_}, test.modding.compact, nullptr},
      {"replace", {"replace", packPath_, "readme.txt", Path("title.txt")}, test.modding.replace, nullptr},
  };
  for (const auto& command : commands) {
    if (test.make) WriteBytes(packPath_, pack_);
    const ProcessResult result = Run(PAKFORGE_BINARY, command.arguments);
    EXPECT_EQ(result.exitStatus, command.expected.status) << command.name << "\n" << result.output;
    std::vector<std::string> lines = Lines(result.output);
    lines.resize(std::min<size_t>(lines.size(), 1));
    std::vector<std::string> expected = Expected(command.expected.lines);
    const bool salvaged = expected.size() == 2;
    if (salvaged) {
      EXPECT_NE(result.output.find(expected[1]), std::string::npos) << command.name << "\n" << result.output;
      expected.pop_back();
    }
    if (!lines.empty() && !expected.empty() && expected[0].ends_with('*')) {
      expected[0].pop_back();
      if (lines[0].starts_with(expected[0])) lines[0] = expected[0];
    }
    EXPECT_EQ(lines, expected) << command.name << "\n" << result.output;
    std::set<std::string> expectedFiles = before;
    if ((command.expected.status == 0 || salvaged) && command.writes != nullptr)
      expectedFiles.insert(command.writes);
    EXPECT_EQ(FilesIn(root_), expectedFiles) << command.name;
    if (test.make && command.expected.status != 0) {
      EXPECT_EQ(ReadBytes(packPath_), pack_) << command.name << ": a refused pack changed";
    }
    fs::remove_all(Path("scene.names"));
    fs::remove_all(dataDirectory_);
  }
}

// The mount's refusal for the first problem of the front door (which names
// no other archive), as packcat prints it ("mount error N").
int MountErrorOf(packformat::PackProblemCode code) {
  using Code = packformat::PackProblemCode;
  const std::pair<Code, int> kMountErrors[] = {
      {Code::kHeaderTooShort, 2},  {Code::kDirectoryTooShort, 3}, {Code::kDirectoryCrcMismatch, 4},
      {Code::kNoRootDirectory, 5}, {Code::kChildRangeOutside, 6}, {Code::kDataRangeOutside, 7},
  };
  for (const auto& [problem, error] : kMountErrors) {
    if (problem == code) return error;
  }
  return 0;
}

// Every command that reads a pack agrees on what is wrong with it: a pack
// whose header or directory fails a check gets the same sentence from each
// (the front door's first problem, which verify prints first), and the mount
// refuses it with the error of the same code; a pack whose header and
// directory hold is refused by none of them for its directory.
TEST_P(HostileCorpusTest, EveryReaderNamesTheSameProblem) {
  const HostileCase& test = GetParam();
  if (!test.make) return;  // a folder is no file to read
  const std::vector<packformat::PackProblem> problems = packformat::InspectPackDirectory(pack_).problems;
  const std::string sentence = problems.empty() ? "" : packformat::DescribePackProblem(problems.front());
  if (!problems.empty()) {
    ASSERT_FALSE(test.verify.lines.empty());
    EXPECT_EQ(test.verify.lines[0], sentence) << "verify's first line is the front door's first problem";
  }
  WriteBytes(Path("title.txt"), {'t', 'i', 't', 'l', 'e'});
  fs::create_directories(Path("tree"));
  WriteBytes(Path("tree/readme.txt"), {'n', 'e', 'w'});
  const std::vector<std::vector<std::string>> commands = {
      {"verify", packPath_},
      {"list", packPath_},
      {"names", packPath_},
      {"extract", packPath_, dataDirectory_},
      {"cat", packPath_, "readme.txt"},
      {"diff", packPath_, packPath_},
      {"numbered", packPath_, Path("tree"), Path("numbered")},
      {"compact", packPath_},
      {"replace", packPath_, "readme.txt", Path("title.txt")},
      {"update", packPath_, Path("tree")},
      {"add", packPath_, "new.txt", Path("title.txt")},
      {"remove", packPath_, "readme.txt"},
  };
  for (const std::vector<std::string>& arguments : commands) {
    WriteBytes(packPath_, pack_);
    fs::remove_all(dataDirectory_);
    fs::remove_all(Path("numbered"));
    const ProcessResult result = Run(PAKFORGE_BINARY, arguments);
    if (problems.empty()) {
      EXPECT_EQ(result.output.find(" is damaged: "), std::string::npos) << arguments[0] << "\n"
                                                                        << result.output;
    } else {
      EXPECT_NE(result.exitStatus, 0u) << arguments[0] << "\n" << result.output;
      EXPECT_NE(result.output.find(sentence), std::string::npos)
          << arguments[0] << " does not say: " << sentence << "\n"
          << result.output;
    }
  }
  const ProcessResult mounted = Run(PACKCAT_BINARY, {packPath_, "data", test.packcatName});
  const std::string refusal = "refused, mount error ";
  const size_t at = mounted.output.find(refusal);
  const int mountError =
      at == std::string::npos
          ? 0
          : static_cast<int>(std::strtol(mounted.output.c_str() + at + refusal.size(), nullptr, 10));
  const std::vector<packformat::PackProblem> mountProblems = packformat::ReadPackDirectory(pack_).problems;
  EXPECT_EQ(mountError, mountProblems.empty() ? 0 : MountErrorOf(mountProblems.front().code))
      << mounted.output;
}

std::string CaseName(const testing::TestParamInfo<HostileCase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

// packcat reports where the bytes it read came from, not whether some pack
// knows the name: a directory in the pack that is a file on disk is read from
// the disk.
TEST(PackcatSourceTest, NamesWhereTheBytesCameFrom) {
  const fs::path root = testsupport::TestFolder("hostile-packcat-source").make_preferred();
  fs::remove_all(root);
  fs::create_directories(root / "data");
  WriteBytes(root / "source.pak", BasePack());
  const std::vector<uint8_t> onDisk = {'o', 'n', ' ', 'd', 'i', 's', 'k'};
  WriteBytes(root / "data" / "textures", onDisk);
  const char* inPackOnly = "data/readme.txt";
  for (const bool inMemory : {false, true}) {
    std::vector<std::string> arguments = {(root / "source.pak").string(), "data", "data/textures", inPackOnly,
                                          "data/textures/sky.bmp"};
    if (inMemory) arguments.insert(arguments.begin(), "--memory");
    const ProcessResult result =
        testsupport::RunProcess(Program(PACKCAT_BINARY), arguments, root.string(), kTimeoutSeconds);
    char diskLine[96];
    std::snprintf(diskLine, sizeof diskLine, "data/textures: 7 bytes from the disk, SUMM=%08X",
                  packformat::Summ(onDisk.data(), onDisk.size()));
    const std::vector<uint8_t> sky = SkyBitmap();
    char skyLine[96];
    std::snprintf(skyLine, sizeof skyLine, "data/textures/sky.bmp: 4000 bytes from the pack, SUMM=%08X",
                  packformat::Summ(sky.data(), sky.size()));
    const std::vector<std::string> lines = Lines(result.output);
    EXPECT_EQ(result.exitStatus, 0u) << result.output;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + std::min<size_t>(1, lines.size()), lines.end()),
              (std::vector<std::string>{diskLine, kReadmeFromPack.lines[0], skyLine}))
        << (inMemory ? "in memory\n" : "from disk\n") << result.output;
  }
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Packs, HostileCorpusTest, testing::ValuesIn(Cases()), CaseName);

}  // namespace

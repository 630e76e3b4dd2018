// Runs pakforge's modding commands (names, extract, replace, add, remove,
// compact) as a modder does: the whole program on files in a folder; and
// extract in this process where the file system's answers are prepared.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "packformat/checksums.h"
#include "packtools/extract_path.h"
#include "packtools/pack_writer.h"
#include "packtools/path_kind_prepared.h"
#include "testsupport/process_runner.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"
#include "tools/pakforge/commands/extract_command.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using packformat::EntryAt;
using packformat::PackEntry;

class PakforgeModdingTest : public testing::Test {
 protected:
  void SetUp() override { dir_ = testsupport::FreshTestFolder("pakforge_modding_"); }
  void TearDown() override { fs::remove_all(dir_); }

  // The scene: data/scene.txt names its texture; textures/sky.tga is a TGA.
  Bytes ScenePack() const {
    Bytes tga(18 + 4 * 4, 0);
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 2;
    tga[16] = 32;
    Bytes pack;
    std::string error;
    EXPECT_TRUE(
        packformat::BuildPack({{"data/scene.txt", false, testsupport::Bytes("sky = textures\\sky.tga\n")},
                               {"textures/sky.tga", false, tga},
                               {"textures/unheard.tga", false, tga}},
                              {.compress = true}, pack, error))
        << error;
    return pack;
  }

  fs::path Path(const std::string& relative) const { return dir_ / relative; }
  std::string Arg(const std::string& relative) const {
    return testsupport::HostPath(Path(relative).string());
  }

  testsupport::ProcessResult Run(const std::vector<std::string>& arguments) const {
    testsupport::ProcessResult result =
        testsupport::RunProcess(testsupport::HostPath(PAKFORGE_PATH), arguments, dir_.string(), 60);
    EXPECT_TRUE(result.finished) << result.output;
    return result;
  }

  fs::path dir_;
};

// The modder's road: names from the pack itself, extract by name with the
// rest under unnamed/, and nothing overwritten without --force.
TEST_F(PakforgeModdingTest, NamesThenExtractByName) {
  testsupport::WriteBytes(Path("scene.pak"), ScenePack());
  testsupport::ProcessResult result = Run({"names", Arg("scene.pak"), "--out", Arg("scene.names")});
  ASSERT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_EQ(testsupport::ReadBytes(Path("scene.names")),
            testsupport::Bytes("data\ntextures\ndata/scene.txt\ntextures/sky.tga\n"));

  result = Run({"extract", Arg("scene.pak"), Arg("out"), "--names", Arg("scene.names")});
  ASSERT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_EQ(testsupport::ReadBytes(Path("out/data/scene.txt")),
            testsupport::Bytes("sky = textures\\sky.tga\n"));
  EXPECT_TRUE(fs::is_regular_file(Path("out/textures/sky.tga")));
  EXPECT_EQ(testsupport::ReadBytes(Path("out/unnamed/00000005.tga")),
            testsupport::ReadBytes(Path("out/textures/sky.tga")));

  testsupport::WriteBytes(Path("out/data/scene.txt"), testsupport::Bytes("mine"));
  result = Run({"extract", Arg("scene.pak"), Arg("out"), "--names", Arg("scene.names")});
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_NE(result.output.find("exists: use --force to overwrite"), std::string::npos) << result.output;
  EXPECT_EQ(testsupport::ReadBytes(Path("out/data/scene.txt")), testsupport::Bytes("mine"));
  result = Run({"extract", Arg("scene.pak"), Arg("out"), "--names", Arg("scene.names"), "--force"});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_EQ(testsupport::ReadBytes(Path("out/data/scene.txt")),
            testsupport::Bytes("sky = textures\\sky.tga\n"));
}

// A file already where an entry goes: without an option the run stops with
// nothing written; --force replaces it, --skip-existing keeps it, --newer
// replaces it only when the pack was modified after it. The summary names
// what was kept; contradicting options are a usage error.
TEST_F(PakforgeModdingTest, ExtractKeepsOrReplacesFilesThatExist) {
  static constexpr const char* kMine = "mine";
  static constexpr const char* kPacked = "sky = textures\\sky.tga\n";
  const struct {
    const char* label;
    std::vector<std::string> options;
    int fileAgeHours;  // the file's modification time against the pack's
    unsigned status;
    const char* scene;   // out/data/scene.txt afterwards
    bool othersWritten;  // textures/sky.tga written
    const char* message;
  } cases[] = {
      {"no option", {}, -1, 1, kMine, false, "data/scene.txt: exists: use --force to overwrite"},
      {"--force", {"--force"}, 1, 0, kPacked, true, "3 files written"},
      {"--skip-existing",
       {"--skip-existing"},
       -1,
       0,
       kMine,
       true,
       "kept 1 file already there (--skip-existing): data/scene.txt"},
      {"--newer, file older", {"--newer"}, -1, 0, kPacked, true, "3 files written"},
      {"--newer, file newer",
       {"--newer"},
       1,
       0,
       kMine,
       true,
       "kept 1 file already there (--newer: not older than the pack): data/scene.txt"},
      {"--newer, same time", {"--newer"}, 0, 0, kMine, true, "kept 1 file already there (--newer"},
      {"--skip-existing --newer",
       {"--skip-existing", "--newer"},
       -1,
       2,
       kMine,
       false,
       "--skip-existing and --newer cannot be given together"},
      {"--force --skip-existing",
       {"--force", "--skip-existing"},
       -1,
       2,
       kMine,
       false,
       "--force and --skip-existing cannot be given together"},
      {"--newer --force",
       {"--newer", "--force"},
       -1,
       2,
       kMine,
       false,
       "--force and --newer cannot be given together"},
  };
  testsupport::WriteBytes(Path("scene.pak"), ScenePack());
  testsupport::WriteBytes(Path("scene.names"), testsupport::Bytes("data/scene.txt\ntextures/sky.tga\n"));
  const fs::file_time_type packTime = fs::last_write_time(Path("scene.pak"));
  for (const auto& c : cases) {
    fs::remove_all(Path("out"));
    fs::create_directories(Path("out/data"));
    testsupport::WriteBytes(Path("out/data/scene.txt"), testsupport::Bytes(kMine));
    fs::last_write_time(Path("out/data/scene.txt"), packTime + std::chrono::hours(c.fileAgeHours));
    std::vector<std::string> arguments = {"extract", Arg("scene.pak"), Arg("out"), "--names",
                                          Arg("scene.names")};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const testsupport::ProcessResult result = Run(arguments);
    EXPECT_EQ(result.exitStatus, c.status) << c.label << ": " << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.label << ": " << result.output;
    EXPECT_EQ(testsupport::ReadBytes(Path("out/data/scene.txt")), testsupport::Bytes(c.scene)) << c.label;
    EXPECT_EQ(fs::exists(Path("out/textures/sky.tga")), c.othersWritten) << c.label;
  }
}

struct ExtractRefusal {
  const char* label;
  const char* crcName;   // nullptr, or the name whose CRC folder entry 1 ("a") gets instead
  const char* names;     // the names file
  const char* linkAt;    // nullptr, or a path below out/ the file system reports as a link or junction
  const char* existing;  // nullptr, or a file below out/ that is there before the run
  bool force;
  const char* message;
};

// Every path below folder with its bytes (a folder's are empty), so that any
// write shows.
std::map<std::string, Bytes> Snapshot(const fs::path& folder) {
  std::map<std::string, Bytes> snapshot;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    snapshot[entry.path().lexically_relative(folder).generic_string()] =
        entry.is_regular_file() ? testsupport::ReadBytes(entry.path()) : Bytes{};
  }
  return snapshot;
}

// A pack and a names file can name anything whose CRC matches, and the target
// folder can hold a link that leads outside it: extract refuses names that
// leave the folder or name a device, and paths through a link (a junction or
// folder link made with mklink on Windows), whatever it is given, and writes
// nothing. Links come from prepared answers of the file system, so they are
// tested under wine too, in the process (extract as the program runs it);
// the other rows run the whole program.
TEST_F(PakforgeModdingTest, ExtractRefusesNamesThatLeaveTheFolder) {
  const ExtractRefusal cases[] = {
      {"climbs out", "..", "../escaped.txt", nullptr, nullptr, false, "'..' climbs out of the target folder"},
      {"drive letter", "c:", "C:/escaped.txt", nullptr, nullptr, false, "drive letter or ':' in a name"},
      {"device", "con", "CON/escaped.txt", nullptr, nullptr, false, "reserved Windows device name 'CON'"},
      {"junction at a folder, after entries that pass", nullptr, "a/escaped.txt\nb/second.txt", "b",
       "b/elsewhere.txt", false, "b: is a symbolic link or junction: refused"},
      {"junction at the folder of unnamed entries", nullptr, "", "unnamed", nullptr, false,
       "unnamed: is a symbolic link or junction: refused"},
      {"link at a file that --force would overwrite", nullptr, "a/escaped.txt\nb/second.txt", "a/escaped.txt",
       "a/escaped.txt", true, "escaped.txt: is a symbolic link or junction: refused"},
      {"junction at an existing folder above a file", nullptr, "a/escaped.txt\nb/second.txt", "a",
       "a/escaped.txt", true, "a: is a symbolic link or junction: refused"},
  };
  for (const ExtractRefusal& c : cases) {
    fs::remove_all(Path("inner"));
    Bytes pack;
    std::string error;
    ASSERT_TRUE(packformat::BuildPack(
        {{"a/escaped.txt", false, testsupport::Bytes("x")}, {"b/second.txt", false, testsupport::Bytes("y")}},
        {}, pack, error))
        << error;
    if (c.crcName != nullptr) {
      PackEntry folder = EntryAt(pack, 1);
      folder.nameCrc = packformat::NameCrc(c.crcName);
      packformat::SetEntryAt(pack, 1, folder);
      packformat::RefreshDirectoryCrc(pack);
    }
    testsupport::WriteBytes(Path("evil.pak"), pack);
    testsupport::WriteBytes(Path("evil.names"), testsupport::Bytes(c.names));
    fs::create_directories(Path("inner/out"));
    if (c.existing != nullptr) {
      fs::create_directories(Path("inner/out") / fs::path(c.existing).parent_path());
      testsupport::WriteBytes(Path("inner/out") / c.existing, testsupport::Bytes("mine"));
    }
    const std::map<std::string, Bytes> before = Snapshot(Path("inner"));
    if (c.linkAt != nullptr) {
      packformat::PreparedPathKinds kinds;
      kinds.prepared[Path("inner/out") / c.linkAt] = packformat::PathKind::kLink;
      pakforge::ExtractTotals totals;
      EXPECT_FALSE(pakforge::ExtractPack(
          {.pack = Path("evil.pak"),
           .folder = Path("inner/out"),
           .names = Path("evil.names"),
           .existing = c.force ? pakforge::ExistingFiles::kOverwrite : pakforge::ExistingFiles::kRefuse,
           .patterns = {}},
          kinds, totals, error))
          << c.label;
      EXPECT_NE(error.find(c.message), std::string::npos) << c.label << ": " << error;
    } else {
      std::vector<std::string> arguments = {"extract", Arg("evil.pak"), Arg("inner/out"), "--names",
                                            Arg("evil.names")};
      if (c.force) arguments.emplace_back("--force");
      const testsupport::ProcessResult result = Run(arguments);
      EXPECT_EQ(result.exitStatus, 1u) << c.label;
      EXPECT_NE(result.output.find(c.message), std::string::npos) << c.label << ": " << result.output;
    }
    EXPECT_EQ(Snapshot(Path("inner")), before) << c.label << ": something was written";
  }
}

// A file the names file names "unnamed/<number>.<kind>" meets the unnamed
// entry of that number: extract names both entries and the folder they would
// meet in, and writes nothing.
TEST_F(PakforgeModdingTest, ExtractNamesTwoEntriesThatMeetInOneFile) {
  // root, unnamed, x.dat (named by nobody: entry 2), unnamed/<what entry 2 becomes>
  const auto build = [](const std::string& inner, Bytes& pack) {
    std::string error;
    EXPECT_TRUE(packformat::BuildPack(
        {{"unnamed/" + inner, false, testsupport::Bytes("x")}, {"x.dat", false, testsupport::Bytes("y")}}, {},
        pack, error))
        << error;
  };
  Bytes pack;
  build("placeholder", pack);
  const std::string unnamedPath = packformat::UnnamedPathOf(pack, EntryAt(pack, 2), 2);
  build(unnamedPath.substr(unnamedPath.find('/') + 1), pack);
  testsupport::WriteBytes(Path("two.pak"), pack);
  testsupport::WriteBytes(Path("two.names"), testsupport::Bytes(unnamedPath + "\n"));
  fs::create_directories(Path("out"));

  const testsupport::ProcessResult result =
      Run({"extract", Arg("two.pak"), Arg("out"), "--names", Arg("two.names")});
  EXPECT_EQ(result.exitStatus, 1u) << result.output;
  EXPECT_NE(result.output.find("entries 00000002 and 00000003 would both be written to '" + unnamedPath +
                               "' in folder " + Arg("out") + "; nothing written"),
            std::string::npos)
      << result.output;
  EXPECT_TRUE(Snapshot(Path("out")).empty());
}

#ifndef _WIN32
TEST_F(PakforgeModdingTest, ExtractDoesNotWriteThroughASymbolicLink) {
  testsupport::WriteBytes(Path("scene.pak"), ScenePack());
  testsupport::WriteBytes(Path("scene.names"), testsupport::Bytes("data/scene.txt\n"));
  fs::create_directories(Path("elsewhere"));
  fs::create_directories(Path("out"));
  fs::create_directory_symlink(Path("elsewhere"), Path("out/data"));
  const testsupport::ProcessResult result =
      Run({"extract", Arg("scene.pak"), Arg("out"), "--names", Arg("scene.names")});
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_NE(result.output.find("is a symbolic link or junction: refused"), std::string::npos)
      << result.output;
  EXPECT_TRUE(fs::is_empty(Path("elsewhere")));
}
#endif

// replace keeps every index; add and remove say the numbering changed; a
// folder goes only with -r; a refused edit leaves the pack byte for byte.
TEST_F(PakforgeModdingTest, EditsByName) {
  const Bytes original = ScenePack();
  testsupport::WriteBytes(Path("scene.pak"), original);
  testsupport::WriteBytes(Path("title.txt"), testsupport::Bytes("a new title\n"));

  testsupport::ProcessResult result = Run({"replace", Arg("scene.pak"), "DATA/Scene.txt", Arg("title.txt")});
  ASSERT_EQ(result.exitStatus, 0u) << result.output;
  Bytes pack = testsupport::ReadBytes(Path("scene.pak"));
  const PackEntry scene = EntryAt(pack, 3);
  EXPECT_EQ(scene.nameCrc, EntryAt(original, 3).nameCrc);
  EXPECT_EQ(Bytes(pack.begin() + scene.dataOffset, pack.begin() + scene.dataOffset + scene.storedSize),
            testsupport::Bytes("a new title\n"));

  for (const std::vector<std::string>& edit :
       {std::vector<std::string>{"add", Arg("scene.pak"), "maps/x.txt", Arg("title.txt")},
        std::vector<std::string>{"remove", Arg("scene.pak"), "-r", "textures"}}) {
    result = Run(edit);
    EXPECT_EQ(result.exitStatus, 0u) << result.output;
    EXPECT_NE(result.output.find("moved to other indices"), std::string::npos) << result.output;
  }
  result = Run({"verify", Arg("scene.pak")});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;

  pack = testsupport::ReadBytes(Path("scene.pak"));
  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"replace", Arg("scene.pak"), "textures/sky.tga", Arg("title.txt")},
        std::vector<std::string>{"replace", Arg("scene.pak"), "maps/x.txt", Arg("missing.txt")},
        std::vector<std::string>{"add", Arg("scene.pak"), "maps/x.txt", Arg("title.txt")},
        std::vector<std::string>{"remove", Arg("scene.pak"), "nothing"},
        std::vector<std::string>{"remove", Arg("scene.pak"), "maps"}}) {
    result = Run(refused);
    EXPECT_EQ(result.exitStatus, 1u) << result.output;
    EXPECT_EQ(testsupport::ReadBytes(Path("scene.pak")), pack) << result.output;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
      << "a temporary file left";
}

// The names pakforge itself writes for accented names are read back by
// extract, and messages show names in UTF-8. (Names files of every encoding:
// hostile/hostile_names_files_test.cpp.)
TEST_F(PakforgeModdingTest, AccentedNamesRoundTrip) {
  Bytes pack;
  std::string error;
  // "été/a.txt" and "Straße/Übung.txt" as the Windows-1252 bytes packs hash.
  ASSERT_TRUE(packformat::BuildPack({{"\xE9t\xE9/a.txt", false, testsupport::Bytes("a")},
                                     {"Stra\xDF"
                                      "e/\xDC"
                                      "bung.txt",
                                      false, testsupport::Bytes("b")}},
                                    {}, pack, error))
      << error;
  testsupport::WriteBytes(Path("accents.pak"), pack);
  // What names writes, list and extract read; each names file given with its
  // own --names names one of the two files.
  testsupport::WriteBytes(Path("first.names"), testsupport::Bytes("\xC3\xA9t\xC3\xA9/a.txt\n"));
  testsupport::WriteBytes(Path("second.names"), testsupport::Bytes("Stra\xC3\x9F"
                                                                   "e/\xC3\x9C"
                                                                   "bung.txt\n"));
  testsupport::ProcessResult result = Run({"names", Arg("accents.pak"), "--names", Arg("first.names"),
                                           "--names=" + Arg("second.names"), "--out", Arg("own.names")});
  ASSERT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_NE(result.output.find("recovered 4 of 4 names"), std::string::npos) << result.output;
  const Bytes written = testsupport::ReadBytes(Path("own.names"));
  EXPECT_NE(std::string(written.begin(), written.end())
                .find("Stra\xC3\x9F"
                      "e/\xC3\x9C"
                      "bung.txt\n"),
            std::string::npos);
  result = Run({"extract", Arg("accents.pak"), Arg("out"), "--names", Arg("own.names")});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_EQ(testsupport::ReadBytes(Path("out") / fs::path(u8"Stra\u00dfe/\u00dcbung.txt")),
            testsupport::Bytes("b"));

  // Messages show names in UTF-8. (The process runner passes arguments in the
  // ANSI code page on Windows; name_encoding_test.sh gives pakforge.exe this
  // name from a UTF-8 command line under wine.)
#ifndef _WIN32
  testsupport::WriteBytes(Path("x.txt"), testsupport::Bytes("x"));
  result = Run({"replace", Arg("accents.pak"), "\xC3\xA9t\xC3\xA9", Arg("x.txt")});
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_NE(result.output.find("\xC3\xA9t\xC3\xA9 is a directory in the pack"), std::string::npos)
      << result.output;
#endif
}

// --out is checked before the work: a folder is refused, a device written.
TEST_F(PakforgeModdingTest, NamesChecksItsOutputFirst) {
  testsupport::WriteBytes(Path("scene.pak"), ScenePack());
  fs::create_directories(Path("folder"));
  testsupport::ProcessResult result = Run({"names", Arg("scene.pak"), "--out", Arg("folder")});
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_NE(result.output.find("exists and is not a regular file"), std::string::npos) << result.output;
  result = Run({"names", Arg("scene.pak"), "--out", Arg("missing/scene.names")});
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_EQ(result.output.find("recovered"), std::string::npos) << result.output;
#ifndef _WIN32
  result = Run({"names", Arg("scene.pak"), "--out", "/dev/null"});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_NE(result.output.find("recovered 4 of 5 names"), std::string::npos) << result.output;
#endif
  EXPECT_FALSE(fs::exists(Path("missing")));
}

// compact --dry-run says how much it would free, and the pack's size before
// and after, as the compact then does.
TEST_F(PakforgeModdingTest, CompactDryRunSaysWhatItWouldFree) {
  Bytes pack = ScenePack();
  const size_t compacted = pack.size();
  pack.insert(pack.end(), 300, 0);  // dead space after the last file
  testsupport::WriteBytes(Path("scene.pak"), pack);

  testsupport::ProcessResult result = Run({"compact", Arg("scene.pak"), "--dry-run"});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_NE(result.output.find("dry run, nothing written: compact would free 300 bytes (" +
                               std::to_string(pack.size()) + " bytes now, " + std::to_string(compacted) +
                               " after)"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(testsupport::ReadBytes(Path("scene.pak")), pack);

  result = Run({"compact", Arg("scene.pak")});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_EQ(fs::file_size(Path("scene.pak")), compacted);
}

}  // namespace

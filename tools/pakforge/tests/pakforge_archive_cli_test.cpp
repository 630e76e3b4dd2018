// Runs pakforge's archive-tool commands as a modder does, the whole program on
// files in a folder: cat, diff, numbered (with pakmill /P grouping what it
// wrote) and the per-command help.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"
#include "testsupport/process_runner.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"
#include "tools/pakforge/commands/command_list.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using ByteVector = std::vector<uint8_t>;

class PakforgeArchiveTest : public testing::Test {
 protected:
  void SetUp() override { dir_ = testsupport::FreshTestFolder("pakforge_archive_"); }
  void TearDown() override { fs::remove_all(dir_); }

  // The files of the game's first scene: accented names (Windows-1252 bytes),
  // a text and a sound that compresses.
  static std::vector<packformat::PackItem> SceneItems() {
    return {{"data/sc\xE8ne.txt", false, Bytes("sky = textures\\sky.tga\n")},
            {"sons/vent.wav", false, Bytes(std::string(6000, 'w'))},
            {"textures/sky.tga", false, testsupport::Noise(300)}};
  }

  void WritePack(const std::string& name, const std::vector<packformat::PackItem>& items,
                 bool compress) const {
    ByteVector pack;
    std::string error;
    ASSERT_TRUE(packformat::BuildPack(items, {.compress = compress}, pack, error)) << error;
    testsupport::WriteBytes(Path(name), pack);
  }

  // A tree on disk holding items, with UTF-8 file names.
  void WriteTree(const std::string& name, const std::vector<packformat::PackItem>& items) const {
    for (const packformat::PackItem& item : items) {
      std::string utf8;
      for (const char c : item.path) {
        if (static_cast<unsigned char>(c) < 0x80) {
          utf8 += c;
        } else {  // the Latin-1 letters these tests use
          utf8 += static_cast<char>(0xC0 | (static_cast<unsigned char>(c) >> 6));
          utf8 += static_cast<char>(0x80 | (static_cast<unsigned char>(c) & 0x3F));
        }
      }
      const fs::path path = Path(name) / fs::path(std::u8string(utf8.begin(), utf8.end()));
      fs::create_directories(path.parent_path());
      testsupport::WriteBytes(path, item.contents);
    }
  }

  fs::path Path(const std::string& relative) const { return dir_ / relative; }
  std::string Arg(const std::string& relative) const {
    return testsupport::HostPath(Path(relative).string());
  }

  testsupport::ProcessResult Run(const std::string& program,
                                 const std::vector<std::string>& arguments) const {
    testsupport::ProcessResult result =
        testsupport::RunProcess(testsupport::HostPath(program), arguments, dir_.string(), 60);
    EXPECT_TRUE(result.finished) << result.output;
    return result;
  }
  testsupport::ProcessResult Pakforge(const std::vector<std::string>& arguments) const {
    return Run(PAKFORGE_PATH, arguments);
  }

  fs::path dir_;
};

// cat writes the bytes as the game reads them, binary-safe, chosen by name
// (no names file needed), by number or by pattern over given names; a pattern
// that chooses nothing writes nothing.
TEST_F(PakforgeArchiveTest, CatWritesContentsOrNothing) {
  WritePack("scene.pak", SceneItems(), true);
  WriteTree("tree", SceneItems());
  struct Case {
    std::vector<std::string> arguments;
    uint32_t exitStatus;
    std::string output;
  };
  const std::vector<packformat::PackItem> items = SceneItems();
  const std::string sky(items[2].contents.begin(), items[2].contents.end());
  const std::string scene = "sky = textures\\sky.tga\n";
  const Case cases[] = {
      {{"TEXTURES\\Sky.tga"}, 0, sky},
      {{"sons/vent.wav", "textures/sky.tga"}, 0, std::string(6000, 'w') + sky},
      {{"textures/sky.tga", "sons/vent.wav"}, 0, sky + std::string(6000, 'w')},
#ifndef _WIN32  // the runner passes arguments to Windows programs in the ANSI code page
      {{"data/sc\xC3\xA8ne.txt"}, 0, scene},
#endif
      {{"data/sc?ne.txt", "--names", Arg("tree")}, 0, scene},
      {{"#4"}, 0, scene},
      {{"**/*.txt", "--names", Arg("tree")}, 0, scene},
      {{"**/*.txt"}, 1, "pakforge: '**/*.txt': no entry of"},
      {{"textures/sky.tga", "textures/none.tga"}, 1, "pakforge: 'textures/none.tga': no entry of"},
      {{"../*"}, 1, "'.' and '..' are not names in a pack"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"cat", Arg("scene.pak")};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const testsupport::ProcessResult result = Pakforge(arguments);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << c.arguments[0] << ": " << result.output;
    if (c.exitStatus == 0) {
      EXPECT_TRUE(result.output == c.output) << c.arguments[0] << ": " << result.output.size() << " bytes";
    } else {
      EXPECT_NE(result.output.find(c.output), std::string::npos) << c.arguments[0] << ": " << result.output;
    }
  }
}

// diff pairs entries by their names' CRCs, whatever their numbers, and sees
// contents, not the way they are stored.
TEST_F(PakforgeArchiveTest, DiffListsWhatChanged) {
  std::vector<packformat::PackItem> patched = SceneItems();
  patched[0].contents = Bytes("sky = textures\\night.tga\n");
  patched.push_back({"data/bonus.txt", false, Bytes("bonus")});
  patched.erase(patched.begin() + 1);  // sons/vent.wav
  WritePack("a.pak", SceneItems(), true);
  WritePack("a-stored.pak", SceneItems(), false);
  WritePack("b.pak", patched, false);
  WriteTree("tree", patched);

  testsupport::ProcessResult result = Pakforge({"diff", Arg("a.pak"), Arg("a-stored.pak")});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_NE(result.output.find("no differences"), std::string::npos) << result.output;

  result = Pakforge({"diff", Arg("a.pak"), Arg("b.pak"), "--names=" + Arg("tree")});
  EXPECT_EQ(result.exitStatus, 1u) << result.output;
  for (const char* line : {"added    -         00000003  file                     5  data/bonus.txt\n",
                           "changed  00000004  00000004  file              23 -> 25  data/sc\xC3\xA8ne.txt\n",
                           "removed  00000002  -         dir                         \n",
                           // No name reaches it: the path extract writes it to.
                           "removed  00000005  -         lzo                   6000  unnamed/00000005.",
                           "4 differences: 1 added, 2 removed, 1 changed"}) {
    EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
  }

  result = Pakforge({"diff", Arg("a.pak"), Arg("b.pak"), "--json"});
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_NE(result.output.find("{\"change\": \"added\", \"indexA\": null, \"indexB\": 3, \"kind\": \"file\", "
                               "\"sizeB\": 5, \"path\": null}"),
            std::string::npos)
      << result.output;

  // A damaged pack is trouble, not a difference.
  ByteVector cut = testsupport::ReadBytes(Path("b.pak"));
  cut.resize(cut.size() - 1);
  testsupport::WriteBytes(Path("cut.pak"), cut);
  result = Pakforge({"diff", Arg("a.pak"), Arg("cut.pak")});
  EXPECT_EQ(result.exitStatus, 2u) << result.output;
  EXPECT_NE(result.output.find("cut.pak is damaged: "), std::string::npos) << result.output;
}

// The players' road: the numbered files of a modder's changed tree, grouped
// by pakmill /P as the README says, give a pack whose contents equal the tree.
TEST_F(PakforgeArchiveTest, NumberedFilesGroupedByPakmillGiveTheModdersTree) {
  WritePack("scene.pak", SceneItems(), true);
  std::vector<packformat::PackItem> modded = SceneItems();
  modded[0].contents = Bytes("sky = textures\\night.tga\n");
  modded[2].contents = testsupport::Noise(500, 7);
  WriteTree("tree", modded);
  WritePack("expected.pak", modded, false);

  testsupport::ProcessResult result = Pakforge({"numbered", Arg("scene.pak"), Arg("tree"), Arg("my mod")});
  ASSERT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_NE(result.output.find("2 numbered files and README.txt (1 unchanged file left out)"),
            std::string::npos)
      << result.output;
  const ByteVector readme = testsupport::ReadBytes(Path("my mod/README.txt"));
  const std::string readmeText(readme.begin(), readme.end());
  EXPECT_NE(readmeText.find("  pakmill.exe /P scene.pak \"my mod\"\r\n"), std::string::npos) << readmeText;
  EXPECT_NE(readmeText.find("  00000004.dat  data/sc\xC3\xA8ne.txt\r\n"), std::string::npos) << readmeText;

  result = Run(PAKMILL_PATH, {"/P", Arg("scene.pak"), Arg("my mod")});
  ASSERT_EQ(result.exitStatus, 0u) << result.output;
  result = Pakforge({"diff", Arg("expected.pak"), Arg("scene.pak")});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;
}

TEST_F(PakforgeArchiveTest, NumberedRefusesWhatPakmillCannotGroup) {
  WritePack("scene.pak", SceneItems(), true);
  std::vector<packformat::PackItem> modded = SceneItems();
  modded.push_back({"data/new.txt", false, Bytes("new")});
  modded.push_back({"textures/sky.tga/inner", false, Bytes("x")});
  modded.erase(modded.begin() + 2);
  WriteTree("tree", modded);
  testsupport::ProcessResult result = Pakforge({"numbered", Arg("scene.pak"), Arg("tree"), Arg("mod")});
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_NE(result.output.find("data/new.txt: not in the pack (pakmill cannot add entries)"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("textures/sky.tga: a folder here, a file in the pack"), std::string::npos)
      << result.output;
  EXPECT_FALSE(fs::exists(Path("mod")));

  // A folder that already holds files would have pakmill group them too.
  WriteTree("tree2", {{"data/sc\xE8ne.txt", false, Bytes("other")}});
  fs::create_directories(Path("full"));
  testsupport::WriteBytes(Path("full/00000001.dat"), Bytes("old"));
  result = Pakforge({"numbered", Arg("scene.pak"), Arg("tree2"), Arg("full")});
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_NE(result.output.find("exists and is not an empty folder"), std::string::npos) << result.output;
  // It is checked before the tree is read: a tree pakmill could not group does not get that far.
  result = Pakforge({"numbered", Arg("scene.pak"), Arg("tree"), Arg("full")});
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_NE(result.output.find("exists and is not an empty folder"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("not in the pack"), std::string::npos) << result.output;
}

// update brings the pack in line with a tree in one rewrite: a change alone
// keeps every index; --dry-run writes nothing; --delete removes what the tree
// lacks, and the pack then holds what a fresh build of the tree holds.
TEST_F(PakforgeArchiveTest, UpdateBringsThePackInLineWithATree) {
  WritePack("scene.pak", SceneItems(), true);
  const ByteVector original = testsupport::ReadBytes(Path("scene.pak"));
  std::vector<packformat::PackItem> edited = SceneItems();
  edited[0].contents = Bytes("sky = textures\\dawn.tga\n");
  edited[2].contents = testsupport::Noise(300, 5);
  WriteTree("tree", edited);

  testsupport::ProcessResult result = Pakforge({"update", Arg("scene.pak"), Arg("tree"), "--dry-run", "-v"});
  ASSERT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_NE(result.output.find("replace textures/sky.tga (300 bytes)\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("would update: 2 changed, 0 added, 0 removed, 1 unchanged"),
            std::string::npos);
  EXPECT_EQ(testsupport::ReadBytes(Path("scene.pak")), original);

  result = Pakforge({"update", Arg("scene.pak"), Arg("tree")});
  ASSERT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_EQ(result.output.find("moved to other indices"), std::string::npos) << result.output;
  result = Pakforge({"cat", Arg("scene.pak"), "#4"});  // data/scène.txt
  EXPECT_EQ(result.output, "sky = textures\\dawn.tga\n");
  const ByteVector updated = testsupport::ReadBytes(Path("scene.pak"));
  ASSERT_EQ(packformat::HeaderOf(updated).entryCount, packformat::HeaderOf(original).entryCount);
  for (uint32_t i = 0; i < packformat::HeaderOf(original).entryCount; ++i) {
    EXPECT_EQ(packformat::EntryAt(updated, i).nameCrc, packformat::EntryAt(original, i).nameCrc) << i;
  }

  edited.erase(edited.begin() + 1);  // sons/vent.wav
  edited.push_back({"data/bonus.txt", false, Bytes("bonus")});
  fs::remove_all(Path("tree"));
  WriteTree("tree", edited);
  WritePack("expected.pak", edited, false);
  result = Pakforge({"update", Arg("scene.pak"), Arg("tree"), "--delete"});
  ASSERT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_NE(result.output.find("updated: 0 changed, 1 added, 2 removed, 2 unchanged"), std::string::npos)
      << result.output;
  result = Pakforge({"diff", Arg("expected.pak"), Arg("scene.pak")});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;
}

// Where add puts what it is given: a first operand that is nothing on disk is
// the name in the pack (of the one file after it, or the folder the rest go
// below); one that exists is a path like the others; after -- a path may
// start with '-'.
TEST_F(PakforgeArchiveTest, AddPlacesFilesAsTheFirstOperandSays) {
  WriteTree("", {{"a.txt", false, Bytes("a")},
                 {"b.txt", false, Bytes("bb")},
                 {"-dash.txt", false, Bytes("dash")},
                 {"folder/c.txt", false, Bytes("ccc")}});
  const struct {
    std::vector<std::string> operands;
    std::vector<std::pair<std::string, std::string>> entries;  // name in the pack, contents
  } cases[] = {
      {{"data/new.txt", "a.txt"}, {{"data/new.txt", "a"}}},
      {{"a.txt", "b.txt"}, {{"a.txt", "a"}, {"b.txt", "bb"}}},
      {{"extra", "a.txt", "b.txt"}, {{"extra/a.txt", "a"}, {"extra/b.txt", "bb"}}},
      {{"extra", "folder"}, {{"extra/folder/c.txt", "ccc"}}},
      {{"folder", "a.txt"}, {{"folder/c.txt", "ccc"}, {"a.txt", "a"}}},
      {{"--", "-dash.txt"}, {{"-dash.txt", "dash"}}},
  };
  for (const auto& c : cases) {
    const std::string label = testing::PrintToString(c.operands);
    WritePack("scene.pak", SceneItems(), false);
    std::vector<std::string> arguments = {"add", "scene.pak"};
    arguments.insert(arguments.end(), c.operands.begin(), c.operands.end());
    testsupport::ProcessResult result = Pakforge(arguments);
    ASSERT_EQ(result.exitStatus, 0u) << label << result.output;
    for (const auto& [name, contents] : c.entries) {
      result = Pakforge({"cat", "scene.pak", "--", name});
      EXPECT_EQ(result.exitStatus, 0u) << label << " " << name << result.output;
      EXPECT_EQ(result.output, contents) << label << " " << name;
    }
    const std::vector<packformat::PackEntry> entries =
        packformat::DecodeDirectory(testsupport::ReadBytes(Path("scene.pak")));
    size_t files = 0;
    for (const packformat::PackEntry& entry : entries) files += packformat::IsDirectory(entry) ? 0 : 1;
    EXPECT_EQ(files, SceneItems().size() + c.entries.size()) << label;
  }
}

// add takes files and folders, remove several names and patterns and a
// folder only with -r; -q keeps them silent, and a refused edit writes nothing.
TEST_F(PakforgeArchiveTest, AddAndRemoveSeveralAtOnce) {
  WritePack("scene.pak", SceneItems(), false);
  WriteTree("more", {{"a.txt", false, Bytes("a")}, {"deep/b.txt", false, Bytes("bb")}});
  WriteTree("one", {{"c.txt", false, Bytes("ccc")}});

  testsupport::ProcessResult result =
      Pakforge({"add", Arg("scene.pak"), "extra", Arg("more"), Arg("one/c.txt"), "-v"});
  ASSERT_EQ(result.exitStatus, 0u) << result.output;
  for (const char* line : {"add extra/more/a.txt (1 byte)\n", "add extra/more/deep/b.txt (2 bytes)\n",
                           "add extra/c.txt (3 bytes)\n", "added 3 files, 6 bytes\n"}) {
    EXPECT_NE(result.output.find(line), std::string::npos) << line << result.output;
  }
  result = Pakforge({"cat", Arg("scene.pak"), "extra/more/deep/b.txt", "EXTRA\\C.TXT"});
  EXPECT_EQ(result.output, "bbccc");

  const ByteVector before = testsupport::ReadBytes(Path("scene.pak"));
  struct Refusal {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Refusal refusals[] = {
      {{"remove", Arg("scene.pak"), "extra/more"}, "extra/more is a folder: give -r"},
      {{"remove", Arg("scene.pak"), "extra/c.txt", "extra/none.txt"}, "'extra/none.txt': no entry of"},
      {{"remove", Arg("scene.pak"), "../extra"}, "'.' and '..' are not names in a pack"},
      {{"add", Arg("scene.pak"), "extra/c.txt", Arg("one/c.txt")}, "extra/c.txt is already in the pack"},
      {{"add", Arg("scene.pak"), Arg("missing")}, "missing: No such file or directory"},
  };
  for (const Refusal& refusal : refusals) {
    result = Pakforge(refusal.arguments);
    EXPECT_EQ(result.exitStatus, 1u) << result.output;
    EXPECT_NE(result.output.find(refusal.message), std::string::npos) << result.output;
    EXPECT_EQ(testsupport::ReadBytes(Path("scene.pak")), before) << refusal.message;
  }

  result = Pakforge({"remove", Arg("scene.pak"), "-r", "extra/more", "extra/c.txt", "sons/vent.wav", "-q"});
  ASSERT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_EQ(result.output, "");
  // The emptied folders stay.
  WritePack("expected.pak", {SceneItems()[0], SceneItems()[2], {"extra", true, {}}, {"sons", true, {}}},
            false);
  result = Pakforge({"diff", Arg("expected.pak"), Arg("scene.pak")});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;
}

// Every command answers `help <command>` and `<command> --help` with its own
// usage, every option it takes and an example.
TEST_F(PakforgeArchiveTest, EveryCommandHasItsOwnHelp) {
  const testsupport::ProcessResult general = Pakforge({"help"});
  EXPECT_EQ(general.exitStatus, 0u);
  for (const pakforge::CommandRow* command : pakforge::Commands()) {
    const std::string name(command->name);
    const testsupport::ProcessResult help = Pakforge({"help", name});
    EXPECT_EQ(help.exitStatus, 0u) << name;
    EXPECT_EQ(help.output.rfind("Usage: pakforge " + name + " ", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("Example:\n  pakforge " + name), std::string::npos) << help.output;
    // Each option the command takes is explained under "Options:", not only named in the usage line.
    const size_t optionsAt = help.output.find("\nOptions:\n");
    const std::string options =
        optionsAt == std::string::npos
            ? std::string()
            : help.output.substr(optionsAt, help.output.find("\nExample:") - optionsAt);
    for (const std::string_view option : command->flags)
      EXPECT_NE(options.find(option), std::string::npos) << name;
    for (const std::string_view option : command->valueOptions) {
      EXPECT_NE(options.find(option), std::string::npos) << name;
    }
    EXPECT_EQ(Pakforge({name, "--help"}).output, help.output);
    EXPECT_NE(general.output.find("pakforge " + name + " "), std::string::npos) << name;
  }
  const testsupport::ProcessResult unknown = Pakforge({"help", "pack"});
  EXPECT_EQ(unknown.exitStatus, 2u);
  EXPECT_NE(unknown.output.find("unknown command 'pack'"), std::string::npos);
}

}  // namespace

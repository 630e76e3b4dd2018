// What pakforge does with a pack it cannot trust or does not have to itself:
// a damaged pack (edits refuse it untouched, --force salvages, read commands
// say so), a second writer (another pakforge, pakmill /P), a kill during an
// edit, and output places checked before the work. The commands run in
// pakforge_race, pakforge's test build, which puts the races at one exact
// moment: it runs the command given after --before-rename once the new pack
// is written, before the rename. The second writer is pakforge itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "packformat/checksums.h"
#include "packformat/pack_tree.h"
#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"
#include "testsupport/process_runner.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using packformat::EntryAt;
using packformat::PackEntry;

class PakforgeSafetyTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::FreshTestFolder("pakforge_safety_");
    testsupport::WriteBytes(Path("a.txt"), testsupport::Bytes("contents of a\n"));
  }
  void TearDown() override {
    // A program that has just ended may still hold its files for a moment
    // under wine: the folder goes on a later try.
    std::error_code ec;
    for (int attempt = 0; attempt < 50 && fs::remove_all(dir_, ec) == static_cast<std::uintmax_t>(-1);
         ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  // root: data/ (1), readme.txt (2); data: one.txt (3), two.txt (4).
  static Bytes SmallPack() {
    Bytes pack;
    std::string error;
    EXPECT_TRUE(packformat::BuildPack({{"data/one.txt", false, testsupport::Bytes("one\n")},
                                       {"data/two.txt", false, testsupport::Bytes("two two\n")},
                                       {"readme.txt", false, testsupport::Bytes("read me\n")}},
                                      {}, pack, error))
        << error;
    return pack;
  }

  fs::path Path(const std::string& relative) const { return dir_ / relative; }
  std::string Arg(const std::string& relative) const {
    return testsupport::HostPath(Path(relative).string());
  }
  // A command line word for the hook's shell (sh, or cmd on Windows).
  static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
  static std::string Pakforge() { return Quoted(testsupport::HostPath(PAKFORGE_PATH)); }

  // The command the next runs put at the moment before the rename; "" for none.
  void SetHook(const std::string& command) { beforeRename_ = command; }

  testsupport::ProcessResult Run(const std::vector<std::string>& arguments) const {
    std::vector<std::string> raceArguments;
    if (!beforeRename_.empty()) raceArguments = {"--before-rename", beforeRename_};
    raceArguments.insert(raceArguments.end(), arguments.begin(), arguments.end());
    return testsupport::RunProcess(testsupport::HostPath(PAKFORGE_RACE_PATH), raceArguments, dir_.string(),
                                   60);
  }

  // Everything in the folder but the pack's own neighbours we put there.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.find("pakforge") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  fs::path dir_;
  std::string beforeRename_;
};

enum class Damage { kNameCrcBit, kChildRangePastEnd, kDataPastEnd };

Bytes Damaged(Bytes pack, Damage damage) {
  switch (damage) {
    case Damage::kNameCrcBit:  // one bit of readme.txt's nameCrc; the CRC is left as it was
      pack[packformat::kHeaderSize + packformat::kEntrySize * 2] ^= 0x01;
      return pack;
    case Damage::kChildRangePastEnd: {
      PackEntry data = EntryAt(pack, 1);
      data.childCount = 9;
      packformat::SetEntryAt(pack, 1, data);
      break;
    }
    case Damage::kDataPastEnd: {
      PackEntry two = EntryAt(pack, 4);
      two.dataOffset = static_cast<uint32_t>(pack.size() - 2);
      packformat::SetEntryAt(pack, 4, two);
      break;
    }
  }
  packformat::RefreshDirectoryCrc(pack);
  return pack;
}

struct DamageCase {
  const char* label;
  Damage damage;
  const char* problem;  // what the one line says is wrong
};

const DamageCase kDamageCases[] = {
    {"a bit of a nameCrc", Damage::kNameCrcBit, "header: directoryCrc is "},
    {"a child range past the directory", Damage::kChildRangePastEnd,
     "entry 00000001: child range passes the end of the directory"},
    {"a data range past the pack", Damage::kDataPastEnd,
     "entry 00000004: data range passes the end of the pack"},
};

// Edits refuse what the game's mount refuses, with one line and the pack
// byte for byte as it was; the read commands show what they can, say how the
// pack is damaged and exit 1.
TEST_F(PakforgeSafetyTest, DamagedPacksAreRefusedOrReported) {
  for (const DamageCase& c : kDamageCases) {
    const Bytes pack = Damaged(SmallPack(), c.damage);
    testsupport::WriteBytes(Path("d.pak"), pack);
    for (const std::vector<std::string>& edit : {
             std::vector<std::string>{"replace", Arg("d.pak"), "data/one.txt", Arg("a.txt")},
             std::vector<std::string>{"add", Arg("d.pak"), "new.txt", Arg("a.txt")},
             std::vector<std::string>{"remove", Arg("d.pak"), "readme.txt"},
             std::vector<std::string>{"compact", Arg("d.pak")},
         }) {
      const testsupport::ProcessResult result = Run(edit);
      EXPECT_EQ(result.exitStatus, 1u) << c.label << ", " << edit[0] << ": " << result.output;
      EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
      EXPECT_NE(result.output.find("d.pak is damaged: " + std::string(c.problem)), std::string::npos)
          << c.label << ", " << edit[0] << ": " << result.output;
      EXPECT_EQ(testsupport::ReadBytes(Path("d.pak")), pack) << c.label << ", " << edit[0];
    }
    for (const std::vector<std::string>& read : {
             std::vector<std::string>{"list", Arg("d.pak")},
             std::vector<std::string>{"names", Arg("d.pak")},
             std::vector<std::string>{"extract", Arg("d.pak"), Arg("out")},
         }) {
      fs::remove_all(Path("out"));
      const testsupport::ProcessResult result = Run(read);
      EXPECT_EQ(result.exitStatus, 1u) << c.label << ", " << read[0] << ": " << result.output;
      EXPECT_NE(result.output.find("d.pak is damaged: " + std::string(c.problem)), std::string::npos)
          << c.label << ", " << read[0] << ": " << result.output;
    }
    // extract saved the sound files: readme.txt (entry 2) always, by the name
    // the pack gives back or by its number.
    const fs::path named =
        fs::exists(Path("out/readme.txt")) ? Path("out/readme.txt") : Path("out/unnamed/00000002.txt");
    EXPECT_EQ(testsupport::ReadBytes(named), testsupport::Bytes("read me\n")) << c.label;
  }
}

// A read-only pack is refused by every edit, with one line, and stays byte
// for byte and read-only as it was (root can write it, so the permission is
// the pack owner's word, not the system's).
TEST_F(PakforgeSafetyTest, ReadOnlyPacksAreLeftAsTheyAre) {
  const Bytes pack = SmallPack();
  testsupport::WriteBytes(Path("r.pak"), pack);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(Path("r.pak"), readOnly);
  for (const std::vector<std::string>& edit : {
           std::vector<std::string>{"replace", Arg("r.pak"), "data/one.txt", Arg("a.txt")},
           std::vector<std::string>{"add", Arg("r.pak"), "new.txt", Arg("a.txt")},
           std::vector<std::string>{"remove", Arg("r.pak"), "readme.txt"},
           std::vector<std::string>{"compact", Arg("r.pak"), "--force"},
       }) {
    const testsupport::ProcessResult result = Run(edit);
    EXPECT_EQ(result.exitStatus, 1u) << edit[0] << ": " << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    EXPECT_NE(result.output.find("r.pak is read-only"), std::string::npos)
        << edit[0] << ": " << result.output;
    EXPECT_EQ(testsupport::ReadBytes(Path("r.pak")), pack) << edit[0];
    EXPECT_EQ(fs::status(Path("r.pak")).permissions() & fs::perms::owner_write, fs::perms::none) << edit[0];
  }
  EXPECT_TRUE(Leftovers().empty());
  fs::permissions(Path("r.pak"), fs::perms::owner_write, fs::perm_options::add);  // so the folder can go
}

// add takes no name that Windows refuses: the game's players could never
// extract it. The message names it and the pack stays as it was. A '\' is
// the folder separator a modder on Windows types, not a refused character.
TEST_F(PakforgeSafetyTest, AddRefusesNamesWindowsRefuses) {
  const Bytes pack = SmallPack();
  testsupport::WriteBytes(Path("p.pak"), pack);
  for (const char* name : {"co:lon.txt", "pipe|d.txt", "star*.txt", "what?.txt"}) {
    const testsupport::ProcessResult result = Run({"add", Arg("p.pak"), name, Arg("a.txt")});
    EXPECT_EQ(result.exitStatus, 1u) << name << ": " << result.output;
    EXPECT_NE(result.output.find(std::string("name '") + name + "' holds '"), std::string::npos)
        << result.output;
    EXPECT_EQ(testsupport::ReadBytes(Path("p.pak")), pack) << name;
  }
#ifndef _WIN32
  // A file whose own name holds '\' (possible here) is refused as build refuses it.
  testsupport::WriteBytes(Path("odd\\name.txt"), testsupport::Bytes("odd\n"));
  const testsupport::ProcessResult odd = Run({"add", Arg("p.pak"), Arg("odd\\name.txt")});
  EXPECT_EQ(odd.exitStatus, 1u) << odd.output;
  EXPECT_NE(odd.output.find("holds '\\'"), std::string::npos) << odd.output;
  EXPECT_EQ(testsupport::ReadBytes(Path("p.pak")), pack);
#endif
  const testsupport::ProcessResult added = Run({"add", Arg("p.pak"), "data\\new.txt", Arg("a.txt")});
  ASSERT_EQ(added.exitStatus, 0u) << added.output;
  EXPECT_EQ(Run({"cat", Arg("p.pak"), "data/new.txt"}).output, "contents of a\n");
}

// --force writes what is sound and says what it left out; the result is a
// pack the game mounts.
TEST_F(PakforgeSafetyTest, ForceSalvagesWhatIsSound) {
  for (const DamageCase& c : kDamageCases) {
    testsupport::WriteBytes(Path("d.pak"), Damaged(SmallPack(), c.damage));
    const testsupport::ProcessResult result = Run({"compact", Arg("d.pak"), "--force"});
    EXPECT_EQ(result.exitStatus, 0u) << c.label << ": " << result.output;
    EXPECT_NE(result.output.find("--force: "), std::string::npos) << c.label << ": " << result.output;
    const Bytes salvaged = testsupport::ReadBytes(Path("d.pak"));
    EXPECT_TRUE(packformat::ReadPackDirectory(salvaged).problems.empty()) << c.label;
    EXPECT_EQ(Run({"verify", Arg("d.pak")}).exitStatus, 0u) << c.label;
  }
  testsupport::WriteBytes(Path("d.pak"), Damaged(SmallPack(), Damage::kDataPastEnd));
  const testsupport::ProcessResult result = Run({"compact", Arg("d.pak"), "--force"});
  EXPECT_NE(result.output.find("entry 00000004: dropped, its data range passes the end of the pack"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(packformat::HeaderOf(testsupport::ReadBytes(Path("d.pak"))).entryCount, 4u);
}

// Two edits at once: the second, started while the first holds the lock,
// names the first's process and fails; with --wait it waits and then edits
// the first one's result. Nothing is lost either way.
TEST_F(PakforgeSafetyTest, ASecondEditFailsOrWaitsForTheLock) {
  testsupport::WriteBytes(Path("p.pak"), SmallPack());
  testsupport::WriteBytes(Path("b.txt"), testsupport::Bytes("contents of b\n"));
  SetHook(Pakforge() + " add " + Quoted(Arg("p.pak")) + " B.txt " + Quoted(Arg("b.txt")) + " > " +
          Quoted(Arg("second.txt")) + " 2>&1");
  testsupport::ProcessResult result = Run({"add", Arg("p.pak"), "A.txt", Arg("a.txt")});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;
  const std::string second = testsupport::ReadText(Path("second.txt"));
  EXPECT_NE(second.find("p.pak: another pakforge (process "), std::string::npos) << second;
  EXPECT_NE(second.find(") is editing it; nothing written (--wait waits for it)"), std::string::npos)
      << second;
  EXPECT_NE(second.find(" (pakforge_race"), std::string::npos) << "the holder's program: " << second;
  SetHook("");
  Bytes pack = testsupport::ReadBytes(Path("p.pak"));
  std::vector<PackEntry> entries = packformat::DecodeDirectory(pack);
  EXPECT_NE(packformat::FindEntry(entries, "a.txt"), packformat::kNoEntry);
  EXPECT_EQ(packformat::FindEntry(entries, "b.txt"), packformat::kNoEntry);
  EXPECT_TRUE(Leftovers().empty());

#ifndef _WIN32
  // With --wait the second edit runs in the background and ends after the
  // first: both files are in the pack.
  SetHook("(" + Pakforge() + " add " + Quoted(Arg("p.pak")) + " B.txt " + Quoted(Arg("b.txt")) +
          " --wait > " + Quoted(Arg("waited.txt")) + " 2>&1; echo exit $? >> " + Quoted(Arg("waited.txt")) +
          ") &");
  result = Run({"add", Arg("p.pak"), "C.txt", Arg("a.txt")});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;
  SetHook("");
  for (int waited = 0;
       waited < 600 && testsupport::ReadText(Path("waited.txt")).find("exit ") == std::string::npos; ++waited)
    testsupport::RunProcess("sleep", {"0.05"}, dir_.string(), 5);
  EXPECT_NE(testsupport::ReadText(Path("waited.txt")).find("exit 0"), std::string::npos)
      << testsupport::ReadText(Path("waited.txt"));
  pack = testsupport::ReadBytes(Path("p.pak"));
  entries = packformat::DecodeDirectory(pack);
  EXPECT_NE(packformat::FindEntry(entries, "b.txt"), packformat::kNoEntry);
  EXPECT_NE(packformat::FindEntry(entries, "c.txt"), packformat::kNoEntry);
  EXPECT_TRUE(packformat::VerifyPack(pack).problems.empty());
#endif
}

#ifndef _WIN32
// pakmill /P takes no lock: an edit that finds the pack changed under it
// (size, times, identity or directory) writes nothing, and pakmill's edit
// stays.
TEST_F(PakforgeSafetyTest, AnEditStopsWhenThePackChangedUnderIt) {
  static constexpr const char* kPakmill = "pakmill /P";
  const struct {
    const char* label;
    std::string command;
  } cases[] = {
      {kPakmill, Quoted(PAKMILL_PATH) + " /P " + Quoted(Arg("p.pak")) + " " + Quoted(Arg("numbered"))},
      {"the same bytes written again", "cp " + Quoted(Arg("p.pak")) + " " + Quoted(Arg("copy.pak")) +
                                           " && cat " + Quoted(Arg("copy.pak")) + " > " +
                                           Quoted(Arg("p.pak"))},
      {"another file renamed over it", "cp -p " + Quoted(Arg("p.pak")) + " " + Quoted(Arg("copy.pak")) +
                                           " && mv " + Quoted(Arg("copy.pak")) + " " + Quoted(Arg("p.pak"))},
  };
  for (const auto& c : cases) {
    testsupport::WriteBytes(Path("p.pak"), SmallPack());
    fs::create_directories(Path("numbered"));
    testsupport::WriteBytes(Path("numbered/00000003.dat"), testsupport::Bytes("one, grouped by pakmill\n"));
    SetHook(c.command + " > /dev/null");
    const testsupport::ProcessResult result = Run({"add", Arg("p.pak"), "A.txt", Arg("a.txt")});
    SetHook("");
    const Bytes after = testsupport::ReadBytes(Path("p.pak"));
    EXPECT_EQ(result.exitStatus, 1u) << c.label << ": " << result.output;
    EXPECT_NE(result.output.find("the pack changed while pakforge worked (pakmill /P?): nothing written"),
              std::string::npos)
        << c.label << ": " << result.output;
    EXPECT_EQ(packformat::FindEntry(packformat::DecodeDirectory(after), "a.txt"), packformat::kNoEntry)
        << c.label;
    EXPECT_TRUE(Leftovers().empty()) << c.label;
    if (c.label == kPakmill) {  // pakmill's edit is the one in the pack
      const PackEntry one = EntryAt(after, 3);
      EXPECT_EQ(Bytes(after.begin() + one.dataOffset, after.begin() + one.dataOffset + one.storedSize),
                testsupport::Bytes("one, grouped by pakmill\n"));
    }
  }
}

// A kill during an edit (Ctrl-C, SIGTERM, a closed terminal) leaves the old
// pack and nothing beside it; a temporary file of an earlier SIGKILL is
// mentioned by verify and removed by the next edit.
TEST_F(PakforgeSafetyTest, AKillLeavesTheOldPackAndNoTemporaryFile) {
  for (const char* signalName : {"INT", "TERM", "HUP"}) {
    for (const std::vector<std::string>& edit : {
             std::vector<std::string>{"add", Arg("p.pak"), "A.txt", Arg("a.txt")},
             std::vector<std::string>{"compact", Arg("p.pak")},
             std::vector<std::string>{"replace", Arg("p.pak"), "readme.txt", Arg("a.txt")},
         }) {
      Bytes pack = SmallPack();
      pack.insert(pack.end(), 100, 0);  // dead space, so that compact writes
      testsupport::WriteBytes(Path("p.pak"), pack);
      SetHook(std::string("kill -") + signalName + " $PPID");
      const testsupport::ProcessResult result = Run(edit);
      SetHook("");
      EXPECT_FALSE(result.finished) << signalName << ", " << edit[0] << ": " << result.output;
      EXPECT_EQ(testsupport::ReadBytes(Path("p.pak")), pack) << signalName << ", " << edit[0];
      EXPECT_TRUE(Leftovers().empty()) << signalName << ", " << edit[0] << ": " << Leftovers().front();
    }
  }

  testsupport::WriteBytes(Path(".p.pak.pakforge-Ab3xYz"), testsupport::Bytes("half a pack"));
  testsupport::ProcessResult result = Run({"verify", Arg("p.pak")});
  EXPECT_NE(
      result.output.find(".p.pak.pakforge-Ab3xYz is a temporary file left by a pakforge that was stopped"),
      std::string::npos)
      << result.output;
  result = Run({"add", Arg("p.pak"), "A.txt", Arg("a.txt")});
  EXPECT_EQ(result.exitStatus, 0u) << result.output;
  EXPECT_NE(result.output.find("removed "), std::string::npos) << result.output;
  EXPECT_TRUE(Leftovers().empty());
}

// A kill while extract writes a file, or after it wrote it and before it
// renamed it, never leaves a cut file under a real name: Ctrl-C and SIGTERM
// leave nothing of it, SIGKILL its temporary file only, which the next
// extract into the folder removes and never takes for the real file.
TEST_F(PakforgeSafetyTest, AKilledExtractLeavesNoCutFileUnderARealName) {
  Bytes big(64 << 20);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  Bytes pack;
  std::string error;
  ASSERT_TRUE(packformat::BuildPack(
      {{"a.txt", false, testsupport::Bytes("small\n")}, {"big.bin", false, big}}, {}, pack, error))
      << error;
  testsupport::WriteBytes(Path("big.pak"), pack);
  const std::string temporaries = Quoted(Arg("out")) + "/.big.bin.pakforge-*";
  // The kill at a.txt's rename starts a watcher that kills as soon as
  // big.bin's temporary file is there; the one at the rename of a file whose
  // temporary is big.bin's kills when big.bin is complete.
  const struct {
    const char* moment;
    std::string hook;  // %s: the signal
  } moments[] = {
      {"while writing", "[ -e " + Quoted(Arg("watching")) + " ] || { touch " + Quoted(Arg("watching")) +
                            "; (while kill -0 $PPID; do for f in " + temporaries +
                            "; do [ -e \"$f\" ] && kill -%s $PPID && exit; done; done) >/dev/null 2>&1 & }"},
      {"before the rename", "for f in " + temporaries + "; do [ -e \"$f\" ] && kill -%s $PPID; done; :"},
  };
  for (const auto& moment : moments) {
    for (const char* signalName : {"KILL", "INT", "TERM"}) {
      const std::string label = std::string(moment.moment) + ", " + signalName;
      fs::remove_all(Path("out"));
      fs::remove(Path("watching"));
      std::string hook = moment.hook;
      hook.replace(hook.find("%s"), 2, signalName);
      SetHook(hook);
      const testsupport::ProcessResult result =
          Run({"extract", Arg("big.pak"), Arg("out"), "a.txt", "big.bin"});
      SetHook("");
      EXPECT_FALSE(result.finished) << label << ": " << result.output;
      EXPECT_FALSE(fs::exists(Path("out/big.bin"))) << label;
      std::vector<std::string> left;
      for (const fs::directory_entry& entry : fs::directory_iterator(Path("out"))) {
        const std::string name = entry.path().filename().string();
        if (name != "a.txt") left.push_back(name);
      }
      if (std::string(signalName) == "KILL") {
        ASSERT_EQ(left.size(), 1u) << label;
        EXPECT_TRUE(left[0].starts_with(".big.bin.pakforge-")) << label << ": " << left[0];
        EXPECT_LE(fs::file_size(Path("out") / left[0]), big.size()) << label;
      } else {
        EXPECT_TRUE(left.empty()) << label << ": " << left.front();
      }
      // The next extract keeps a.txt, writes big.bin whole and removes the
      // temporary file.
      const testsupport::ProcessResult again =
          Run({"extract", Arg("big.pak"), Arg("out"), "a.txt", "big.bin", "--skip-existing"});
      EXPECT_EQ(again.exitStatus, 0u) << label << ": " << again.output;
      EXPECT_EQ(again.output.find("removed ") != std::string::npos, std::string(signalName) == "KILL")
          << label << ": " << again.output;
      EXPECT_EQ(testsupport::ReadBytes(Path("out/big.bin")), big) << label;
      EXPECT_EQ(std::distance(fs::directory_iterator(Path("out")), fs::directory_iterator()), 2) << label;
    }
  }
}

// compact of a pack without dead space leaves the very file: same inode,
// same modification time.
TEST_F(PakforgeSafetyTest, CompactWithoutDeadSpaceLeavesTheFile) {
  testsupport::WriteBytes(Path("p.pak"), SmallPack());
  struct stat before {};
  ASSERT_EQ(::stat(Path("p.pak").c_str(), &before), 0);
  const testsupport::ProcessResult result = Run({"compact", Arg("p.pak")});
  EXPECT_EQ(result.exitStatus, 0u);
  EXPECT_NE(result.output.find("p.pak: no dead space; left as it is"), std::string::npos) << result.output;
  struct stat after {};
  ASSERT_EQ(::stat(Path("p.pak").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}
#endif

// build replaces a pack that exists only with --force (through its
// temporary file, as it writes a new one); without it the pack, and one that
// appears while build writes, stay as they are.
TEST_F(PakforgeSafetyTest, BuildReplacesAPackOnlyWithForce) {
  fs::create_directories(Path("tree"));
  testsupport::WriteBytes(Path("tree/a.txt"), testsupport::Bytes("contents of a\n"));
  const Bytes theirs = testsupport::Bytes("theirs");
  const struct {
    const char* label;
    bool exists;   // p.pak is there before the run
    bool appears;  // p.pak is written while build writes its pack
    bool force;
    unsigned status;
    const char* message;
  } cases[] = {
      {"new", false, false, false, 0, "p.pak: 2 entries"},
      {"exists", true, false, false, 1, "p.pak: exists: use --force to replace it; nothing written"},
      {"exists, --force", true, false, true, 0, "p.pak: 2 entries"},
      {"appears", false, true, false, 1, "p.pak: exists: use --force to replace it; nothing written"},
      {"appears, --force", false, true, true, 0, "p.pak: 2 entries"},
  };
  for (const auto& c : cases) {
    fs::remove(Path("p.pak"));
    if (c.exists) testsupport::WriteBytes(Path("p.pak"), theirs);
    if (c.appears) SetHook("echo theirs> " + Quoted(Arg("p.pak")));
    std::vector<std::string> arguments = {"build", Arg("tree"), Arg("p.pak")};
    if (c.force) arguments.emplace_back("--force");
    const testsupport::ProcessResult result = Run(arguments);
    SetHook("");
    EXPECT_EQ(result.exitStatus, c.status) << c.label << ": " << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.label << ": " << result.output;
    const Bytes after = testsupport::ReadBytes(Path("p.pak"));
    if (c.status == 0) {
      EXPECT_TRUE(packformat::VerifyPack(after).problems.empty()) << c.label;
    } else {
      EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
      EXPECT_TRUE(std::search(after.begin(), after.end(), theirs.begin(), theirs.end()) == after.begin())
          << c.label;
    }
    EXPECT_TRUE(Leftovers().empty()) << c.label << ": " << Leftovers().front();
  }
}

// Where a command writes is checked before its work, with the reason.
TEST_F(PakforgeSafetyTest, OutputPlacesAreCheckedFirst) {
  testsupport::WriteBytes(Path("p.pak"), SmallPack());
  testsupport::WriteBytes(Path("file"), testsupport::Bytes("a file, not a folder"));
  fs::create_directories(Path("folder"));
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"extract", Arg("p.pak"), Arg("file/out")}, "file: exists and is not a folder"},
      {{"names", Arg("p.pak"), "--out", Arg("folder")}, "folder: exists and is not a regular file"},
      {{"names", Arg("p.pak"), "--out", Arg("file/n.txt")}, "file: exists and is not a folder"},
      {{"build", Arg("folder"), Arg("file/new.pak")}, "file: exists and is not a folder"},
  };
  for (const auto& c : cases) {
    const testsupport::ProcessResult result = Run(c.arguments);
    EXPECT_EQ(result.exitStatus, 1u) << c.arguments[0] << ": " << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments[0] << ": " << result.output;
  }
  EXPECT_TRUE(fs::is_empty(Path("folder")));
}

// A pack past the format's limit of 4 GiB is refused before a file is read,
// with its length and the limit, and nothing is written. The files are sparse.
TEST_F(PakforgeSafetyTest, PacksPastTheLimitAreRefusedFirst) {
  constexpr uint64_t kHalf = uint64_t{2} << 30;
  fs::create_directories(Path("big"));
  for (const char* name : {"big/a.bin", "big/b.bin"}) {
    testsupport::WriteBytes(Path(name), {});
    fs::resize_file(Path(name), kHalf);
  }
  testsupport::WriteBytes(Path("p.pak"), SmallPack());
  const Bytes before = testsupport::ReadBytes(Path("p.pak"));
  const struct {
    std::vector<std::string> arguments;
    uint64_t length;  // header, directory and data of the pack that would be
  } cases[] = {
      // root, a.bin, b.bin
      {{"build", Arg("big"), Arg("new.pak")}, packformat::DirectoryEnd(3) + 2 * kHalf},
      // SmallPack's five entries and 20 bytes, big/ and its two files
      {{"add", Arg("p.pak"), Arg("big")}, packformat::DirectoryEnd(8) + 20 + 2 * kHalf},
      {{"add", Arg("p.pak"), Arg("big"), "--dry-run"}, packformat::DirectoryEnd(8) + 20 + 2 * kHalf},
  };
  for (const auto& c : cases) {
    const testsupport::ProcessResult result = Run(c.arguments);
    EXPECT_EQ(result.exitStatus, 1u) << c.arguments[0] << ": " << result.output;
    EXPECT_NE(result.output.find("the new pack would be " + std::to_string(c.length) +
                                 " bytes (4.0 GiB), past the format's limit of 4294967295 bytes"),
              std::string::npos)
        << c.arguments[0] << ": " << result.output;
    EXPECT_NE(result.output.find("; nothing written"), std::string::npos) << result.output;
  }
  EXPECT_FALSE(fs::exists(Path("new.pak")));
  EXPECT_EQ(testsupport::ReadBytes(Path("p.pak")), before);
  EXPECT_TRUE(Leftovers().empty());
}

#ifndef _WIN32
// A write the system refuses says where and the system's reason: a folder
// without write permission (which does not stop root), a full device.
TEST_F(PakforgeSafetyTest, FailedWritesGiveThePathAndTheSystemsReason) {
  testsupport::WriteBytes(Path("locked/p.pak"), SmallPack());
  fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  const struct {
    std::vector<std::string> arguments;
    std::string message;
    bool byPermissions;
  } cases[] = {
      {{"build", Arg("locked"), Arg("locked/new.pak")},
       "locked: cannot write there: Permission denied",
       true},
      {{"add", Arg("locked/p.pak"), Arg("a.txt")},
       ".p.pak.pakforge-lock: cannot lock the pack: Permission denied",
       true},
      {{"extract", Arg("locked/p.pak"), Arg("locked/out")},
       "locked: cannot write there: Permission denied",
       true},
      {{"names", Arg("locked/p.pak"), "--out", "/dev/full"}, "/dev/full: No space left on device", false},
  };
  for (const auto& c : cases) {
    if (c.byPermissions && ::geteuid() == 0) continue;
    const testsupport::ProcessResult result = Run(c.arguments);
    EXPECT_EQ(result.exitStatus, 1u) << c.arguments[0] << ": " << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments[0] << ": " << result.output;
  }
  fs::permissions(Path("locked"), fs::perms::owner_all);
}
#endif

}  // namespace

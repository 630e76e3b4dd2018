/*
 * Runs compacts, replacements, additions and removals on a small pack built in memory, then checks
 * the written bytes. A test hands its edit over as a callback: Edit puts the pack in a temporary
 * file, plans a compact, lets the callback change the plan and returns the bytes written, or none
 * when a step failed. EditOrFail adds a verification for edits that must succeed. The refusal and
 * salvage tests at the end damage a pack and call PlanCompact directly, to see its problems. Fixed
 * entry numbers such as 2, 5 and 6 depend on the layout BasePack builds.
 */
#include "packtools/pack_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "packformat/checksums.h"
#include "packformat/lzo_codec.h"
#include "packformat/pack_tree.h"
#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace packformat {
namespace {

using Bytes = std::vector<uint8_t>;

// Gives text that LZO1X-1 shrinks well, against Noise, which the cases expect to stay stored.
// Repeated("floor ", 200) is 6 * 200 = 1200 bytes.
Bytes Repeated(std::string_view text, int times) {
  Bytes bytes;
  for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

using testsupport::Noise;

// root (0): maps/ (1), readme.txt (2), textures/ (3); maps: level1.map (4);
// textures: floor.bmp (5), sky.tga (6). Compressed where LZO1X-1 shrinks.
Bytes BasePack() {
  // The edits' expected indexes and entry counts follow from this list, so a file added here
  // changes them: four files, two folders and the root make 7 entries.
  Bytes pack;
  std::string error;
  EXPECT_TRUE(BuildPack({{"maps/level1.map", false, Noise(300)},
                         {"readme.txt", false, testsupport::Bytes("read me")},
                         {"textures/floor.bmp", false, Repeated("floor ", 200)},
                         {"textures/sky.tga", false, Repeated("sky ", 500)}},
                        {.compress = true}, pack, error))
      << error;
  return pack;
}

// The caller owns the stream and closes it. A failure is recorded with ADD_FAILURE because the
// ASSERT macros return without a value and so need a void function.
std::FILE* TempWith(const Bytes& bytes) {
  std::FILE* file = testsupport::TemporaryFileWith(bytes);
  if (file == nullptr) ADD_FAILURE() << "cannot write the temporary pack";
  return file;
}

using testsupport::ReadWholeStream;

// Plans a compact of pack, applies edit to the plan, writes the new pack;
// with staged, the plan keeps its new contents in a stage file.
Bytes Edit(const Bytes& pack, const std::function<bool(EditPlan&, std::string&)>& edit, std::string& error,
           bool staged = false) {
  // The old pack stays open until the new one is written, because a plan only records where copied
  // bytes lie and WriteEditedPack reads them from here.
  std::FILE* in = TempWith(pack);
  std::FILE* out = std::tmpfile();
  std::FILE* stage = staged ? std::tmpfile() : nullptr;
  EditPlan plan;
  Bytes result;
  std::vector<PackProblem> problems;
  if (PlanCompact(in, pack.size(), plan, problems, error)) {
    // The stage file must be set before the edit runs, since new contents go to it while they are
    // being planned. It is closed only after the write, which still reads them back.
    plan.stage = stage;
    // The output is read only when both the edit and the write succeed, so an empty result means
    // failure and error says why.
    if (edit(plan, error) && WriteEditedPack(plan, in, out, error)) result = ReadWholeStream(out);
  }
  std::fclose(in);
  std::fclose(out);
  if (stage != nullptr) std::fclose(stage);
  return result;
}

Bytes EditOrFail(const Bytes& pack, const std::function<bool(EditPlan&, std::string&)>& edit) {
  std::string error;
  Bytes result = Edit(pack, edit, error);
  // Not an ASSERT, which cannot be used in a function that returns a value, so verification still
  // runs on an empty result and adds its own findings.
  EXPECT_FALSE(result.empty()) << error;
  const VerifyReport report = VerifyPack(result);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(report.problems.empty()) << DescribePackProblem(report.problems.front());
  return result;
}

// The contents of the file at path, decoded; empty when not found.
Bytes ContentsOf(const Bytes& pack, std::string_view path) {
  // Callers pass the path in lower case, through LowerAscii where a case spells it otherwise.
  const std::vector<PackEntry> entries = DecodeDirectory(pack);
  const uint32_t index = FindEntry(entries, path);
  // A file without bytes gives the same empty result, so a test that must tell a missing entry
  // apart asks FindEntry for kNoEntry, as RemoveTest does.
  if (index == kNoEntry) return {};
  const PackEntry& entry = entries[index];
  if (!IsCompressed(entry))
    return Bytes(pack.begin() + entry.dataOffset, pack.begin() + entry.dataOffset + entry.unpackedSize);
  // The buffer has the size the entry claims, and that size is also the limit handed to the
  // decoder.
  Bytes decoded(entry.unpackedSize);
  size_t length = 0;
  EXPECT_TRUE(Lzo1xDecompress(pack.data() + entry.dataOffset, entry.storedSize, decoded.data(),
                              decoded.size(), &length));
  return decoded;
}

// Gives the bytes as they lie in the pack, without decoding, so a comparison also shows that a
// compressed stream was copied and not encoded again. It is meant for files; callers skip
// directories.
Bytes StoredBytesOf(const Bytes& pack, uint32_t index) {
  const PackEntry entry = EntryAt(pack, index);
  return Bytes(pack.begin() + entry.dataOffset, pack.begin() + entry.dataOffset + entry.storedSize);
}

// The files of BasePack, which the add and remove tests look up again to see that an edit left the
// others alone.
const char* const kFiles[] = {"maps/level1.map", "readme.txt", "textures/floor.bmp", "textures/sky.tga"};

// What pakmill /P does to an entry: the file appended stored at the end, the
// entry pointed at it, the old bytes left behind.
void GroupLikePakmill(Bytes& pack, uint32_t index, const Bytes& contents) {
  PackEntry entry = EntryAt(pack, index);
  entry.flags = 0;
  // Taken before the contents are appended: the old end of the pack is where they will start.
  entry.dataOffset = static_cast<uint32_t>(pack.size());
  // With the flags cleared the file is stored, so both sizes are the length of the contents.
  entry.unpackedSize = entry.storedSize = static_cast<uint32_t>(contents.size());
  entry.dataSum = Summ(contents.data(), contents.size());
  pack.insert(pack.end(), contents.begin(), contents.end());
  SetEntryAt(pack, index, entry);
  // Comes last because the CRC covers the directory, which SetEntryAt has just changed.
  RefreshDirectoryCrc(pack);
}

// The expected result is the base pack itself, byte for byte, which also fixes the order of the
// data: regrouped bytes at the end must return to their entry's place.
TEST(CompactTest, DropsDeadSpaceKeepingEveryEntryAndItsStoredBytes) {
  const Bytes base = BasePack();
  Bytes grown = base;
  // Rounds of regrouping a stored file with the same contents.
  for (int round = 0; round < 4; ++round) GroupLikePakmill(grown, 2, testsupport::Bytes("read me"));
  // Makes sure there is something to drop. Four rounds append 4 * 7 = 28 bytes, and just the last
  // 7 are still referenced by entry 2.
  ASSERT_GT(grown.size(), base.size());
  const Bytes compacted = EditOrFail(grown, [](EditPlan&, std::string&) { return true; });
  EXPECT_EQ(compacted, base);

  // Entries sharing one range of bytes keep sharing one copy.
  Bytes shared = base;
  PackEntry floor = EntryAt(shared, 5);
  const PackEntry sky = EntryAt(shared, 6);
  // Points floor.bmp at the bytes of sky.tga. The flags need no change because both files are
  // compressed in the base pack.
  floor.dataOffset = sky.dataOffset;
  floor.storedSize = sky.storedSize;
  floor.unpackedSize = sky.unpackedSize;
  floor.dataSum = sky.dataSum;
  SetEntryAt(shared, 5, floor);
  RefreshDirectoryCrc(shared);
  const Bytes compactedShared = EditOrFail(shared, [](EditPlan&, std::string&) { return true; });
  // Nothing refers to the old floor.bmp bytes any more, so the pack shrinks by exactly their
  // length. A second copy of the shared range would make it larger than this.
  EXPECT_EQ(compactedShared.size(), base.size() - EntryAt(base, 5).storedSize);
  EXPECT_EQ(ContentsOf(compactedShared, "textures/floor.bmp"), ContentsOf(base, "textures/sky.tga"));
}

// The path may be in any case, as the test lowers it before its own lookups. The name appears only
// in failure messages.
struct ReplaceCase {
  const char* name;
  const char* path;
  Bytes contents;
  uint8_t expectedFlags;
};

TEST(ReplaceTest, NewContentsAtTheSameIndexOthersUntouched) {
  // The kind follows the old entry as well as the new contents: readme.txt was stored, so its 1500
  // bytes of repeated text stay stored although they would shrink, while sky.tga is compressed
  // only if that makes it smaller.
  const ReplaceCase cases[] = {
      {"compressed stays compressed when smaller", "textures/sky.tga", Repeated("dusk ", 300),
       kFlagCompressed},
      {"compressed becomes stored when LZO1X-1 does not shrink it", "textures/sky.tga", Noise(500), 0},
      {"stored stays stored", "readme.txt", Repeated("read ", 300), 0},
      {"empty contents", "TEXTURES/Floor.BMP", {}, 0},
  };
  const Bytes base = BasePack();
  for (const ReplaceCase& c : cases) {
    const Bytes replaced = EditOrFail(base, [&c](EditPlan& plan, std::string& error) {
      return PlanReplace(plan, c.path, c.contents, error);
    });
    // Looked up in the old pack and then used on the new one, which holds only because a
    // replacement keeps every index.
    const uint32_t index = FindEntry(DecodeDirectory(base), LowerAscii(c.path));
    EXPECT_EQ(EntryAt(replaced, index).flags, c.expectedFlags) << c.name;
    EXPECT_EQ(ContentsOf(replaced, LowerAscii(c.path)), c.contents) << c.name;
    for (uint32_t i = 0; i < HeaderOf(base).entryCount; ++i) {
      EXPECT_EQ(EntryAt(replaced, i).nameCrc, EntryAt(base, i).nameCrc) << c.name;
      // Stored bytes are compared and not offsets, because data behind the replaced file moves
      // when its length changes. Directories have no stored bytes to compare.
      if (i != index && !IsDirectory(EntryAt(base, i))) {
        EXPECT_EQ(StoredBytesOf(replaced, i), StoredBytesOf(base, i)) << c.name;
      }
    }
  }
}

// The expected count includes the folders the add has to create: sounds/ambient/wind.wav needs two
// of them and the file, so 7 entries become 10.
struct AddCase {
  const char* name;
  const char* path;
  bool compress;
  uint32_t expectedEntryCount;
};

TEST(AddTest, NewFileFoundByNameEveryOtherEntryStillFound) {
  const AddCase cases[] = {
      {"into an existing folder", "textures/moon.tga", false, 8},
      {"into the root", "credits.txt", true, 8},
      {"with two new folders", "sounds/ambient/wind.wav", true, 10},
      {"into a folder reached by another case", "MAPS/level2.map", false, 8},
  };
  const Bytes base = BasePack();
  // These 900 repetitive bytes do shrink, so the compress flag alone decides the kind that is
  // checked below.
  const Bytes contents = Repeated("new file ", 100);
  for (const AddCase& c : cases) {
    const Bytes added = EditOrFail(base, [&](EditPlan& plan, std::string& error) {
      return PlanAdd(plan, c.path, contents, c.compress, error);
    });
    EXPECT_EQ(HeaderOf(added).entryCount, c.expectedEntryCount) << c.name;
    EXPECT_EQ(ContentsOf(added, LowerAscii(c.path)), contents) << c.name;
    EXPECT_EQ(IsCompressed(EntryAt(added, FindEntry(DecodeDirectory(added), LowerAscii(c.path)))), c.compress)
        << c.name;
    // Entries behind an insertion move up, so the old files are looked up by name and not by
    // index. A child range that was not moved along would show here as missing or wrong contents.
    for (const char* file : kFiles)
      EXPECT_EQ(ContentsOf(added, file), ContentsOf(base, file)) << c.name << " " << file;
  }
}

// The path goes to PlanRemove, which takes "Textures/" with its capital and trailing slash. The
// gone list goes straight to FindEntry, so it is in lower case without a slash.
struct RemoveCase {
  const char* name;
  const char* path;
  std::vector<const char*> gone;
  uint32_t expectedEntryCount;
};

TEST(RemoveTest, EntryAndItsSubtreeGoTheRestStillFound) {
  const RemoveCase cases[] = {
      {"a file", "readme.txt", {"readme.txt"}, 6},
      {"the last file of a folder", "maps/level1.map", {"maps/level1.map"}, 6},
      {"a folder with its files", "Textures/", {"textures", "textures/floor.bmp", "textures/sky.tga"}, 4},
  };
  const Bytes base = BasePack();
  for (const RemoveCase& c : cases) {
    const Bytes removed = EditOrFail(
        base, [&c](EditPlan& plan, std::string& error) { return PlanRemove(plan, c.path, error); });
    // A folder counts with its files: removing textures/ takes 3 of the 7 entries and leaves 4.
    EXPECT_EQ(HeaderOf(removed).entryCount, c.expectedEntryCount) << c.name;
    const std::vector<PackEntry> entries = DecodeDirectory(removed);
    for (const char* path : c.gone) EXPECT_EQ(FindEntry(entries, path), kNoEntry) << c.name << " " << path;
    for (const char* file : kFiles) {
      // Files the case removed are skipped here, their absence having been checked above. A
      // survivor's contents must match although its index and offset may have moved.
      if (FindEntry(entries, file) != kNoEntry) {
        EXPECT_EQ(ContentsOf(removed, file), ContentsOf(base, file)) << c.name;
      }
    }
  }
}

// The message is compared with the whole error text, so a change of wording in the editor has to
// be made here too.
struct RefusedCase {
  const char* name;
  std::function<bool(EditPlan&, std::string&)> edit;
  const char* message;
};

// New contents kept in a stage file give the same pack, byte for byte, as
// contents held in memory: replaced twice, added compressed and empty, with a
// removal moving the entries between.
TEST(EditTest, StagedContentsWriteTheSamePack) {
  // Each step plans on the directory the one before it left, and && stops at the first failure, so
  // error keeps that step's message. The last replacement comes after entries have moved, which
  // shows that new contents stay with the right entry.
  const auto edit = [](EditPlan& plan, std::string& error) {
    return PlanReplace(plan, "textures/sky.tga", Noise(700, 3), error) &&
           PlanReplace(plan, "textures/sky.tga", Repeated("night ", 400), error) &&
           PlanAdd(plan, "maps/level2.map", Repeated("level two ", 300), true, error) &&
           PlanAdd(plan, "maps/empty.txt", {}, false, error) && PlanRemove(plan, "readme.txt", error) &&
           PlanReplace(plan, "maps/level1.map", testsupport::Bytes("short"), error);
  };
  std::string error;
  const Bytes inMemory = Edit(BasePack(), edit, error);
  // Checked before the comparison because two failed runs would both be empty and compare equal.
  ASSERT_FALSE(inMemory.empty()) << error;
  const Bytes staged = Edit(BasePack(), edit, error, true);
  ASSERT_FALSE(staged.empty()) << error;
  EXPECT_EQ(staged, inMemory);
  // Equal packs could still be wrong in the same way, so the contents are checked too. For sky.tga
  // the second replacement must win over the first.
  EXPECT_EQ(ContentsOf(staged, "textures/sky.tga"), Repeated("night ", 400));
  EXPECT_EQ(ContentsOf(staged, "maps/level2.map"), Repeated("level two ", 300));
}

TEST(EditTest, RefusesNamesThatDoNotFit) {
  // Messages quote the path as the caller gave it, which is why the root's empty path leaves two
  // spaces in "no file  in the pack". An add that is blocked names the entry in its way after the
  // colon, which may be a parent of the path.
  const RefusedCase cases[] = {
      {"replace a missing file",
       [](EditPlan& p, std::string& e) { return PlanReplace(p, "nope.txt", {}, e); },
       "no file nope.txt in the pack"},
      {"replace a folder", [](EditPlan& p, std::string& e) { return PlanReplace(p, "maps", {}, e); },
       "maps is a directory in the pack"},
      {"replace the root", [](EditPlan& p, std::string& e) { return PlanReplace(p, "", {}, e); },
       "no file  in the pack"},
      {"add an existing file",
       [](EditPlan& p, std::string& e) { return PlanAdd(p, "README.txt", {}, false, e); },
       "cannot add README.txt: README.txt is already in the pack"},
      {"add below a file",
       [](EditPlan& p, std::string& e) { return PlanAdd(p, "readme.txt/x", {}, false, e); },
       "cannot add readme.txt/x: readme.txt is already in the pack"},
      {"add with '..'", [](EditPlan& p, std::string& e) { return PlanAdd(p, "maps/../x", {}, false, e); },
       "cannot add maps/../x: empty, '.' or '..' name component"},
      {"remove a missing entry", [](EditPlan& p, std::string& e) { return PlanRemove(p, "maps/none", e); },
       "no entry maps/none in the pack"},
      {"remove the root", [](EditPlan& p, std::string& e) { return PlanRemove(p, "/", e); },
       "no entry / in the pack"},
  };
  for (const RefusedCase& c : cases) {
    std::string error;
    EXPECT_TRUE(Edit(BasePack(), c.edit, error).empty()) << c.name;
    EXPECT_EQ(error, c.message) << c.name;
  }
}

TEST(CompactTest, RefusesPacksItCannotReadWhole) {
  const Bytes base = BasePack();
  Bytes pastEnd = base;
  PackEntry sky = EntryAt(pastEnd, 6);
  // Stored bytes that begin at the very end of the pack lie wholly outside it.
  sky.dataOffset = static_cast<uint32_t>(base.size());
  SetEntryAt(pastEnd, 6, sky);
  // Refreshing the CRC leaves the bad range as the single problem, so the case tests that check
  // alone.
  RefreshDirectoryCrc(pastEnd);
  Bytes rootIsFile = base;
  PackEntry root = EntryAt(rootIsFile, 0);
  root.flags = 0;
  SetEntryAt(rootIsFile, 0, root);
  RefreshDirectoryCrc(rootIsFile);
  // One bit of a nameCrc: the game no longer mounts the pack.
  Bytes nameBitFlipped = base;
  // The CRC is deliberately not refreshed, as the mismatch is what this case expects to be
  // reported.
  nameBitFlipped[kHeaderSize + kEntrySize * 3] ^= 0x01;
  Bytes childrenPastEnd = base;
  PackEntry folder = EntryAt(childrenPastEnd, 0);
  // Far more children than the 7 entries of the directory.
  folder.childCount = 100;
  SetEntryAt(childrenPastEnd, 0, folder);
  RefreshDirectoryCrc(childrenPastEnd);
  Bytes pastEndAndStaleCrc = pastEnd;
  pastEndAndStaleCrc[kHeaderSize + 1] ^= 0x01;  // the root's nameCrc, read by nobody but the CRC
  // The flip touches the directory and not the header, so the pack still carries the base pack's
  // CRC as the expected value, and the one computed next is the value found.
  const uint32_t stored = HeaderOf(base).directoryCrc;
  const uint32_t flippedCrc =
      Crc32(nameBitFlipped.data() + kHeaderSize, uint64_t{kEntrySize} * HeaderOf(base).entryCount);
  using Code = PackProblemCode;
  // The numbers in a problem are the expected and the found value. Cut at 40 bytes, the pack has a
  // whole header of 16 bytes and one entry of 24, while 7 entries need 16 + 7 * 24 = 184.
  const struct {
    const char* name;
    Bytes pack;
    std::vector<PackProblem> problems;
  } cases[] = {
      {"shorter than a header",
       testsupport::Bytes("not a pack"),
       {{Code::kHeaderTooShort, 0, kHeaderSize, 10}}},
      {"cut in the directory",
       Bytes(base.begin(), base.begin() + 40),
       {{Code::kDirectoryTooShort, 0, 184, 40}}},
      {"data past the end", pastEnd, {{Code::kDataRangeOutside, 6}}},
      {"root is a file", rootIsFile, {{Code::kNoRootDirectory, 0}}},
      {"name bit flipped", nameBitFlipped, {{Code::kDirectoryCrcMismatch, 0, stored, flippedCrc}}},
      {"children past the end", childrenPastEnd, {{Code::kChildRangeOutside, 0}}},
      {"stale CRC and data past the end",
       pastEndAndStaleCrc,
       {{Code::kDirectoryCrcMismatch, 0, HeaderOf(pastEnd).directoryCrc,
         Crc32(pastEndAndStaleCrc.data() + kHeaderSize, uint64_t{kEntrySize} * HeaderOf(base).entryCount)},
        {Code::kDataRangeOutside, 6}}},
  };
  // Compares both numbers as well as the code and entry, so a problem reported with the wrong
  // sizes or CRCs fails.
  const auto same = [](const PackProblem& a, const PackProblem& b) {
    return a.code == b.code && a.entryIndex == b.entryIndex && a.expected == b.expected && a.found == b.found;
  };
  for (const auto& c : cases) {
    std::FILE* in = TempWith(c.pack);
    EditPlan plan;
    std::vector<PackProblem> problems;
    std::string error;
    EXPECT_FALSE(PlanCompact(in, c.pack.size(), plan, problems, error)) << c.name;
    std::fclose(in);
    // Given both ends of both lists, std::equal also fails when their lengths differ, so an extra
    // or missing problem is caught. The order counts: a CRC mismatch comes before a bad data
    // range.
    EXPECT_TRUE(std::equal(problems.begin(), problems.end(), c.problems.begin(), c.problems.end(), same))
        << c.name << ": " << DescribeDamage("pack", problems);
  }
}

// Salvage: what the game would refuse becomes a sound pack of what is left,
// each change said in one line.
TEST(CompactTest, SalvagesADamagedPackSayingWhatItDropped) {
  const Bytes base = BasePack();
  Bytes damaged = base;
  PackEntry sky = EntryAt(damaged, 6);
  // The same damage that is refused in the test above; here the list passed for salvaged lines
  // turns the refusal into a repair.
  sky.dataOffset = static_cast<uint32_t>(base.size());
  SetEntryAt(damaged, 6, sky);  // the CRC is left stale too
  std::FILE* in = TempWith(damaged);
  std::FILE* out = std::tmpfile();
  EditPlan plan;
  std::string error;
  std::vector<std::string> salvaged;
  std::vector<PackProblem> problems;
  ASSERT_TRUE(PlanCompact(in, damaged.size(), plan, problems, error, &salvaged)) << error;
  ASSERT_TRUE(WriteEditedPack(plan, in, out, error)) << error;
  const Bytes result = ReadWholeStream(out);
  std::fclose(in);
  std::fclose(out);
  // The exact lines in their order: first the CRC of the directory as a whole, then the dropped
  // entry under its old index.
  EXPECT_EQ(salvaged, (std::vector<std::string>{
                          "directoryCrc did not match: the directory is kept as it stands, with a new CRC",
                          "entry 00000006: dropped, its data range passes the end of the pack"}));
  const VerifyReport report = VerifyPack(result);
  EXPECT_TRUE(report.problems.empty()) << DescribePackProblem(report.problems.front());
  // Just the damaged file is gone. Its neighbour in the same folder must still be found and decode
  // to the same contents.
  EXPECT_EQ(DecodeDirectory(result).size(), DecodeDirectory(base).size() - 1);
  EXPECT_EQ(FindEntry(DecodeDirectory(result), "textures/sky.tga"), kNoEntry);
  EXPECT_EQ(ContentsOf(result, "textures/floor.bmp"), ContentsOf(base, "textures/floor.bmp"));
}

}  // namespace
}  // namespace packformat

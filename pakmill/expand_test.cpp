/*
 * Runs expand from start to finish on small packs built in memory, with a fake platform that
 * supplies the mapped pack and in-memory streams that receive the data files. The tests compare
 * the exact output text, the file contents and the waits for a key. Failures are injected through
 * the stream settings or by damaging a directory entry before the run.
 */
#include "pakmill/expand.h"

#include <gtest/gtest.h>

#include "packtools/pack_writer.h"
#include "pakmill/file_streams_memory.h"
#include "pakmill/platform_fake.h"
#include "testsupport/test_bytes.h"

namespace pakmill {
namespace {

using testsupport::Bytes;

// The root and two stored files at indices 1 and 2.
std::vector<uint8_t> TwoFilePack() {
  std::vector<uint8_t> pack;
  std::string error;
  EXPECT_TRUE(packformat::BuildPack({{"a.txt", false, Bytes("alpha")}, {"b.txt", false, Bytes("bravo")}}, {},
                                    pack, error));
  return pack;
}

// Tests change platform, files or pack first and then call Run, which hands the pack to the
// platform as it stands at that moment.
struct ExpandFixture {
  FakePlatform platform;
  MemoryFileStreams files;
  StringOutput out;
  std::vector<uint8_t> pack = TwoFilePack();

  int Run() {
    platform.mappable["/work/p.pak"] = pack;
    // The data directory must end with the separator, because the file number is put straight
    // after it.
    return ExpandPackFile({platform, files, out}, "/work/p.pak", "/work/out/");
  }
};

TEST(ExpandTest, WritesNumberedFilesAfterCreatingTheirDirectory) {
  ExpandFixture run;
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(run.files.files.at("/work/out/00000001.dat"), Bytes("alpha"));
  EXPECT_EQ(run.files.files.at("/work/out/00000002.dat"), Bytes("bravo"));
  // The root at index 0 yields no data file, so the numbers start at 00000001.
  EXPECT_EQ(run.files.files.size(), 2u);
  EXPECT_EQ(run.platform.directories, (std::set<std::string>{"/work", "/work/out"}));
  // CRC2 is the sum kept in the entry and SUMM the one computed from the written bytes, so they
  // agree for an intact file. For "alpha" it is 68706C61, the first four bytes as a little-endian
  // word, plus 61 for the last "a", which gives 68706CC2.
  EXPECT_EQ(run.out.text(),
            "Dir CRC=45E227F0, SUMM=27096587\n"
            "Unpacked file CRC1 = C1EBF7BA\t CRC2= 68706CC2\t SUMM=68706CC2\n/work/out/00000001.dat\n"
            "Unpacked file CRC1 = 864B8D6A\t CRC2= 766172D1\t SUMM=766172D1\n/work/out/00000002.dat\n");
}

// What a failing file system does to one entry: a message in place of the
// name line, the other entry written as usual.
TEST(ExpandTest, ReportsEachFailingDataFileAndGoesOn) {
  struct Case {
    const char* name;
    std::function<void(MemoryFileStreams&)> prepare;
    std::string firstEntryOutput;        // everything printed for entry 1
    std::vector<uint8_t> firstContents;  // its data file afterwards
    std::vector<std::string> log;        // waits among the platform calls
  };
  const std::string unpacked = "Unpacked file CRC1 = C1EBF7BA\t CRC2= 68706CC2\t SUMM=68706CC2\n";
  const Case cases[] = {
      {"exists",
       [](MemoryFileStreams& files) { files.files["/work/out/00000001.dat"] = Bytes("mine"); },
       "File /work/out/00000001.dat alredy exists\n",
       Bytes("mine"),
       {"wait"}},
      {"cannot create",
       [](MemoryFileStreams& files) { files.unopenable.insert("/work/out/00000001.dat"); },
       "Can't create file /work/out/00000001.dat\n",
       {},
       {}},
      {"disk full",
       [](MemoryFileStreams& files) {
         // Refusing the five-byte write of "alpha" still stores 5 / 2 = 2 bytes, hence the "al"
         // left behind. The checksum line is printed all the same, because it is computed from the
         // pack and not from the file.
         files.refuseWrite = [](const std::string& path, uint64_t, size_t) {
           return path == "/work/out/00000001.dat";
         };
       },
       unpacked + "Can't write file /work/out/00000001.dat\n",
       Bytes("al"),
       {}},
  };
  for (const Case& test : cases) {
    ExpandFixture run;
    test.prepare(run.files);
    // Trouble with a single entry does not change the exit status.
    ASSERT_EQ(run.Run(), 0) << test.name;
    EXPECT_EQ(run.out.text(),
              "Dir CRC=45E227F0, SUMM=27096587\n" + test.firstEntryOutput +
                  "Unpacked file CRC1 = 864B8D6A\t CRC2= 766172D1\t SUMM=766172D1\n/work/out/00000002.dat\n")
        << test.name;
    // The file that cannot be created is absent from the map, so it is looked up with find and
    // counts as empty.
    const auto first = run.files.files.find("/work/out/00000001.dat");
    EXPECT_EQ(first == run.files.files.end() ? std::vector<uint8_t>{} : first->second, test.firstContents)
        << test.name;
    EXPECT_EQ(run.files.files.at("/work/out/00000002.dat"), Bytes("bravo")) << test.name;
    // The log also holds the chdir and mkdir calls of the directory walk, so only the waits are
    // picked out.
    std::vector<std::string> waits;
    for (const std::string& call : run.platform.log) {
      if (call == "wait") waits.push_back(call);
    }
    EXPECT_EQ(waits, test.log) << test.name;
  }
}

// The decode buffer serves every compressed entry of a run: a failed decode
// must leave zeros after what it wrote, not the previous file's bytes.
TEST(ExpandTest, FailedDecodeWritesZerosNotTheEarlierFile) {
  const std::vector<uint8_t> first(4000, 'x');
  std::vector<uint8_t> second(4000, 'y');
  second[0] = 'z';
  ExpandFixture run;
  std::string error;
  ASSERT_TRUE(packformat::BuildPack({{"a", false, first}, {"b", false, second}}, {.compress = true}, run.pack,
                                    error));
  packformat::PackEntry damaged = packformat::EntryAt(run.pack, 2);
  // Only compressed entries go through the shared decode buffer, so a stored entry here would make
  // the test prove nothing.
  ASSERT_EQ(packformat::EntryKind(damaged), packformat::kKindCompressed);
  // unpackedSize stays 4000, so the data file must still come out at full length.
  damaged.storedSize /= 2;  // the stream ends early
  packformat::SetEntryAt(run.pack, 2, damaged);

  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(run.files.files.at("/work/out/00000001.dat"), first);
  const std::vector<uint8_t>& written = run.files.files.at("/work/out/00000002.dat");
  ASSERT_EQ(written.size(), second.size());
  EXPECT_NE(run.out.text().find("Error unpacking\n"), std::string::npos);
  EXPECT_EQ(written.back(), 0);
  // The decoded part must match the second file and the rest must be zero; an 'x' left in the
  // buffer by the first file would match neither.
  for (size_t i = 0; i < written.size(); ++i) {
    ASSERT_TRUE(written[i] == second[i] || written[i] == 0) << "byte " << i;
  }
}

}  // namespace
}  // namespace pakmill

/*
 * Runs the comparison against a real pack built in memory, with one entry stored and one
 * compressed so that both ways of reading contents are covered. The fixture builds the pack and
 * finds the two entries; the tests then write variants of the contents to disk and compare them.
 */
#include "tools/pakforge/content/tree_file_compare.h"

#include <gtest/gtest.h>

#include <fstream>

#include "packtools/pack_writer.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;

// A pack of one stored file over two compare pieces and one compressed file.
class TreeFileCompareTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::FreshTestFolder("tree_file_compare_");
    std::string error;
    ASSERT_TRUE(packformat::BuildPack({{"noise.bin", false, noise_}, {"text.txt", false, text_}},
                                      {.compress = true}, pack_, error))
        << error;
    for (uint32_t i = 0; i < packformat::HeaderOf(pack_).entryCount; ++i) {
      // Entries are told apart by their form, not by their number, so the test does not depend on
      // the order in which the pack holds them.
      const packformat::PackEntry entry = packformat::EntryAt(pack_, i);
      if (packformat::IsDirectory(entry)) continue;
      (packformat::IsCompressed(entry) ? compressed_ : stored_) = entry;
    }
    // Had both files ended up in the same form, one of the two entries would still be zeroed and
    // its size would not match here.
    ASSERT_EQ(stored_.unpackedSize, noise_.size());
    ASSERT_EQ(compressed_.unpackedSize, text_.size());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Each call overwrites the same file. The stream is a temporary, so it is closed, and its bytes
  // written out, before the path is returned.
  fs::path WriteFile(const std::vector<uint8_t>& bytes) const {
    fs::path path = dir_ / "file";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // 1,572,869 bytes: a full piece of 1,048,576 and a second one of 524,293.
  const std::vector<uint8_t> noise_ = testsupport::Noise((3u << 20) / 2 + 5);
  const std::vector<uint8_t> text_ = Bytes(std::string(5000, 't') + "end");
  fs::path dir_;
  std::vector<uint8_t> pack_;
  packformat::PackEntry stored_{};
  packformat::PackEntry compressed_{};
};

TEST_F(TreeFileCompareTest, SameOnlyWhenEveryByteIsEqual) {
  std::vector<uint8_t> lastChanged = noise_;
  lastChanged.back() ^= 1;  // in the second piece
  std::vector<uint8_t> firstChanged = noise_;
  firstChanged.front() ^= 1;
  std::vector<uint8_t> textChanged = text_;
  textChanged[text_.size() / 2] = 'u';
  // One byte less than the entry, so the length alone decides.
  const std::vector<uint8_t> longer(noise_.begin(), noise_.end() - 1);
  struct Case {
    const char* name;
    const packformat::PackEntry* entry;
    std::vector<uint8_t> file;
    bool same;
  };
  const std::vector<Case> cases = {
      {"stored, equal", &stored_, noise_, true},
      {"stored, last byte differs", &stored_, lastChanged, false},
      {"stored, first byte differs", &stored_, firstChanged, false},
      {"stored, one byte shorter", &stored_, longer, false},
      {"compressed, equal", &compressed_, text_, true},
      {"compressed, a byte differs", &compressed_, textChanged, false},
  };
  std::vector<uint8_t> decoded;
  for (const Case& c : cases) {
    uint64_t fileSize = 0;
    // Starts as the wrong answer, so a call that leaves same untouched fails the case.
    bool same = !c.same;
    std::string error;
    ASSERT_TRUE(
        pakforge::TreeFileMatchesEntry(WriteFile(c.file), pack_, *c.entry, decoded, fileSize, same, error))
        << c.name << ": " << error;
    EXPECT_EQ(same, c.same) << c.name;
    EXPECT_EQ(fileSize, c.file.size()) << c.name;
  }
}

// An entry whose data the pack does not hold differs from any file; a file
// that cannot be read is an error.
TEST_F(TreeFileCompareTest, DamagedEntryDiffersAndMissingFileFails) {
  packformat::PackEntry outside = stored_;
  // The data would start where the pack ends. The file still has the entry's length, so the result
  // comes from the failed read of the entry and not from the size test.
  outside.dataOffset = static_cast<uint32_t>(pack_.size());
  std::vector<uint8_t> decoded;
  uint64_t fileSize = 0;
  bool same = true;
  std::string error;
  ASSERT_TRUE(
      pakforge::TreeFileMatchesEntry(WriteFile(noise_), pack_, outside, decoded, fileSize, same, error));
  EXPECT_FALSE(same);

  EXPECT_FALSE(
      pakforge::TreeFileMatchesEntry(dir_ / "missing", pack_, stored_, decoded, fileSize, same, error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace

// The one file mapping of pakforge's read commands and pakmill's pack, on the
// system of the build (Win32 under wine for the Windows builds).
#include "packtools/mapped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace packformat {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::Noise;

// Gives each test a folder holding a ten-byte file, an empty file and a subfolder, and removes it
// afterwards. Tests add files with Write and use Held to copy out what a MappedFile shows, so that
// it can be compared as a vector.
class MappedFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = testsupport::FreshTestFolder("mapped-file-");
    Write("pack", Bytes("pack bytes"));
    Write("empty", {});
    fs::create_directory(folder_ / "folder");
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  fs::path Write(const char* name, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a test maps it.
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return folder_ / name;
  }
  static std::vector<uint8_t> Held(const MappedFile& file) {
    return {file.bytes().begin(), file.bytes().end()};
  }

  fs::path folder_;
};

struct MapCase {
  const char* name;
  MapStatus status;
};

TEST_F(MappedFileTest, MapsRegularFilesAndRefusesTheRest) {
  const MapCase cases[] = {
      {"pack", MapStatus::kMapped},
      {"empty", MapStatus::kCannotMap},
      {"folder", MapStatus::kCannotOpen},
      {"missing", MapStatus::kCannotOpen},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder_ / c.name;
    // Both overloads are tried, each on its own object and with a different share mode; the
    // outcome must be the same.
    MappedFile byPath;
    MappedFile byNarrowPath;
    EXPECT_EQ(byPath.Map(path, MapSharing::kAnyone), c.status);
    EXPECT_EQ(byNarrowPath.Map(path.string().c_str(), MapSharing::kReaders), c.status);
    // A refused file must also leave bytes() empty.
    const std::vector<uint8_t> expected =
        c.status == MapStatus::kMapped ? Bytes("pack bytes") : std::vector<uint8_t>{};
    EXPECT_EQ(Held(byPath), expected);
    EXPECT_EQ(Held(byNarrowPath), expected);
  }
}

struct OpenCase {
  const char* name;
  bool opens;
  std::vector<uint8_t> bytes;
};

TEST_F(MappedFileTest, OpenReadsWhatItCannotMapAndNamesWhatItRefuses) {
  // The empty file tells Open from Map: Map refuses it with kCannotMap, while Open falls back to
  // reading and succeeds with no bytes.
  const OpenCase cases[] = {
      {"pack", true, Bytes("pack bytes")},
      {"empty", true, {}},
      {"folder", false, {}},
      {"missing", false, {}},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    MappedFile file;
    std::string error;
    EXPECT_EQ(file.Open(folder_ / c.name, error), c.opens);
    EXPECT_EQ(Held(file), c.bytes);
    if (!c.opens) {
      // u8string gives UTF-8 on every system, while string() on Windows would use the ANSI code
      // page. The copy turns char8_t into char for the comparison.
      const std::u8string path = (folder_ / c.name).u8string();
      const std::string prefix = std::string(path.begin(), path.end()) + ": ";
      // Searching backwards from position 0 can match only at the start of the message.
      EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
      EXPECT_GT(error.size(), prefix.size()) << "no reason given";
    }
  }
}

TEST_F(MappedFileTest, GivenBackPagesReadTheFileAgain) {
  // These 196731 bytes span several pages and end inside one, so the last page is only partly
  // filled.
  const std::vector<uint8_t> contents = Noise(3 * 65536 + 123);
  const fs::path path = Write("large", contents);
  MappedFile file;
  std::string error;
  ASSERT_TRUE(file.Open(path, error)) << error;
  ASSERT_EQ(Held(file), contents);
  // The four releases cover an unaligned start, the whole file, a length that runs past the end
  // and is clipped, and an offset past the end, which is ignored. The mapping must still show the
  // same contents afterwards.
  file.Release(70000, 65536);
  file.Release(0, contents.size());
  file.Release(contents.size() - 1, 1000);
  file.Release(contents.size() + 1, 1);
  EXPECT_EQ(Held(file), contents);
}

TEST_F(MappedFileTest, MovingCarriesTheBytesAndEmptiesTheSource) {
  const std::vector<uint8_t> prepared = Bytes("prepared in memory");
  MappedFile mapped;
  ASSERT_EQ(mapped.Map(folder_ / "pack", MapSharing::kAnyone), MapStatus::kMapped);
  MappedFile read;
  std::string error;
  ASSERT_TRUE(read.Open(folder_ / "empty", error)) << error;
  Write("read", Noise(100));
  ASSERT_TRUE(read.Open(folder_ / "read", error)) << error;

  // MappedFile cannot be copied, so the entries are moved in. The borrowed one points into
  // prepared, which must outlive this array.
  std::pair<MappedFile, std::vector<uint8_t>> cases[] = {
      {std::move(mapped), Bytes("pack bytes")},
      {std::move(read), Noise(100)},
      {MappedFile::Borrowing(prepared), prepared},
  };
  for (auto& [original, expected] : cases) {
    MappedFile moved(std::move(original));
    // What was moved holds nothing more, so that it ends no mapping twice.
    EXPECT_TRUE(original.bytes().empty());  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_EQ(Held(moved), expected);
    // Assigning over a mapping ends that mapping and keeps the new bytes.
    MappedFile target;
    ASSERT_EQ(target.Map(folder_ / "pack", MapSharing::kReaders), MapStatus::kMapped);
    target = std::move(moved);
    EXPECT_TRUE(moved.bytes().empty());  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_EQ(Held(target), expected);
  }
}

#ifdef _WIN32
TEST_F(MappedFileTest, ReadersOnlyKeepsWritersOutWhileMapped) {
  const fs::path path = folder_ / "pack";
  // Append mode asks for write access without truncating the file, so the probe leaves its
  // contents alone.
  const auto writable = [&] { return std::ofstream(path, std::ios::binary | std::ios::app).is_open(); };
  {
    MappedFile readersOnly;
    ASSERT_EQ(readersOnly.Map(path.string().c_str(), MapSharing::kReaders), MapStatus::kMapped);
    EXPECT_FALSE(writable());
    EXPECT_TRUE(std::ifstream(path, std::ios::binary).is_open());
  }
  EXPECT_TRUE(writable()) << "the mapping ended, and its share mode with it";
  // This mapping is still live at the last check, so the writer gets in beside it.
  MappedFile anyone;
  ASSERT_EQ(anyone.Map(path, MapSharing::kAnyone), MapStatus::kMapped);
  EXPECT_TRUE(writable());
}
#endif

}  // namespace
}  // namespace packformat

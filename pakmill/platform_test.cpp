// The real platform of this build: POSIX natively, Win32 under wine.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "pakmill/system_platform.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace pakmill {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, named after the test, and makes it the working directory,
// so relative names in the tests land there. The working directory is process-wide, hence the
// saved copy that TearDown restores.
class PlatformTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = testsupport::TestFolder(std::string("pakmill-platform-") +
                                    testing::UnitTest::GetInstance()->current_test_info()->name())
                .make_preferred();
    // Clears what an earlier run left; a stale "made" would make the first CreateOneDirectory
    // fail.
    fs::remove_all(root_);
    fs::create_directories(root_);
    ASSERT_TRUE(platform_.GetWorkingDirectory(saved_, sizeof saved_));
    ASSERT_TRUE(platform_.SetWorkingDirectory(root_.string().c_str()));
  }
  void TearDown() override {
    // Leaves the folder first, since Windows does not remove a directory that is a process's
    // working directory.
    platform_.SetWorkingDirectory(saved_);
    // Windows keeps a file that is still mapped; the next run's SetUp removes
    // what stays behind.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string Path(const char* name) const { return (root_ / name).string(); }

  Platform& platform_ = SystemPlatform();
  fs::path root_;
  char saved_[kWorkingDirectoryCapacity];
};

TEST_F(PlatformTest, MakesPathsAbsoluteWithoutTheirExisting) {
  const char separator = platform_.Style().separator;
  // The expected prefix is read back from the platform because getcwd can spell the folder
  // differently from root_, for example when a symbolic link leads to it.
  char here[kWorkingDirectoryCapacity];
  ASSERT_TRUE(platform_.GetWorkingDirectory(here, sizeof here));
  char out[kMaxPath];
  ASSERT_TRUE(platform_.MakeAbsolute("missing", out, sizeof out));
  EXPECT_EQ(std::string(out), std::string(here) + separator + "missing");
  const std::string dotted = std::string("a") + separator + ".." + separator + "." + separator + "b";
  ASSERT_TRUE(platform_.MakeAbsolute(dotted.c_str(), out, sizeof out));
  EXPECT_EQ(std::string(out), std::string(here) + separator + "b");
  EXPECT_FALSE(platform_.MakeAbsolute(std::string(300, 'x').c_str(), out, sizeof out));
}

TEST_F(PlatformTest, CreatesOneDirectoryOnce) {
  EXPECT_TRUE(platform_.CreateOneDirectory("made"));
  EXPECT_TRUE(fs::is_directory(Path("made")));
  EXPECT_FALSE(platform_.CreateOneDirectory("made"));
  // Fails because "no/such" is missing: one call makes the last component only.
  EXPECT_FALSE(platform_.CreateOneDirectory("no/such/parent"));
  EXPECT_TRUE(platform_.SetWorkingDirectory("made"));
  // The failed change must leave "made" current, which the read below confirms.
  EXPECT_FALSE(platform_.SetWorkingDirectory("not-there"));
  char here[kWorkingDirectoryCapacity];
  ASSERT_TRUE(platform_.GetWorkingDirectory(here, sizeof here));
  EXPECT_EQ(fs::path(here), fs::path(Path("made")));
}

TEST_F(PlatformTest, MapsWholeFilesReadOnly) {
  { std::ofstream(Path("pack"), std::ios::binary) << "pack bytes"; }
  { std::ofstream(Path("empty"), std::ios::binary); }
  fs::create_directory(Path("folder"));

  MappedFile mapped;
  ASSERT_EQ(platform_.MapReadOnly(Path("pack").c_str(), mapped), MapStatus::kMapped);
  ASSERT_EQ(mapped.bytes().size(), 10u);
  EXPECT_EQ(std::memcmp(mapped.bytes().data(), "pack bytes", 10), 0);
  // A second object takes the failures, so mapped keeps its mapping until the reader opens the
  // file at the end.
  MappedFile refused;
  EXPECT_EQ(platform_.MapReadOnly(Path("empty").c_str(), refused), MapStatus::kCannotMap);
  EXPECT_EQ(platform_.MapReadOnly(Path("missing").c_str(), refused), MapStatus::kCannotOpen);
  // open() on POSIX accepts a directory for reading, so this case has to be told apart from a file
  // that opens but cannot be mapped.
  EXPECT_EQ(platform_.MapReadOnly(Path("folder").c_str(), refused), MapStatus::kCannotOpen);
  EXPECT_TRUE(refused.bytes().empty());
  // Other readers may open the pack while it is mapped.
  std::ifstream reader(Path("pack"), std::ios::binary);
  EXPECT_TRUE(reader.good());
}

}  // namespace
}  // namespace pakmill

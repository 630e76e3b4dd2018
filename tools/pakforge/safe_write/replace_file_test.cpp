/*
 * Exercises WriteFileReplacing on real files, in a folder made before each test and removed after
 * it. Between them the tests look at the returned bool, the error text and what is left on disk,
 * meaning the target's bytes and the folder's list of names. The path kinds can be passed in, so a
 * plain file can be presented as a link or a device.
 */
#include "tools/pakforge/safe_write/replace_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "packtools/path_kind_prepared.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace {

namespace fs = std::filesystem;
using pakforge::WriteFileReplacing;

// Everything in the folder, so a left-over temporary file shows.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before they are compared with
  // a list.
  std::sort(names.begin(), names.end());
  return names;
}

class ReplaceFileTest : public testing::Test {
 protected:
  void SetUp() override { dir_ = testsupport::FreshTestFolder("replace_file_"); }
  void TearDown() override { fs::remove_all(dir_); }

  static bool Write(const fs::path& target, const std::string& text, std::string& error,
                    const packformat::PathKinds& kinds = packformat::SystemPathKinds()) {
    return WriteFileReplacing(
        target,
        [&](std::FILE* out, std::string&) {
          // A short write returns false without setting a reason, since this callback leaves its
          // error string unnamed.
          return std::fwrite(text.data(), 1, text.size(), out) == text.size();
        },
        error, kinds);
  }

  fs::path dir_;
};

TEST_F(ReplaceFileTest, CreatesAndReplacesLeavingOnlyTheTarget) {
  std::string error;
  ASSERT_TRUE(Write(dir_ / "out.pak", "first", error)) << error;
  EXPECT_EQ(testsupport::ReadText(dir_ / "out.pak"), "first");
  ASSERT_TRUE(Write(dir_ / "out.pak", "second, longer", error)) << error;
  EXPECT_EQ(testsupport::ReadText(dir_ / "out.pak"), "second, longer");
  EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"out.pak"});
}

TEST_F(ReplaceFileTest, AFailedWriteLeavesTheOldTargetAndNoTemporaryFile) {
  std::ofstream(dir_ / "out.pak", std::ios::binary) << "old pack";
  std::string error;
  const bool written = WriteFileReplacing(
      dir_ / "out.pak",
      [](std::FILE* out, std::string& writeError) {
        // Bytes reach the stream before the failure, so finding "old pack" afterwards shows that
        // the partial output never touched the target.
        std::fputs("half of a new pa", out);
        writeError = "disk full";
        return false;
      },
      error);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "disk full");
  EXPECT_EQ(testsupport::ReadText(dir_ / "out.pak"), "old pack");
  EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"out.pak"});
}

// Junctions and links as Windows reports them are prepared answers over real
// files, which must keep their bytes.
TEST_F(ReplaceFileTest, RefusesATargetThatIsNotARegularFile) {
  fs::create_directories(dir_ / "folder.pak");
  std::ofstream(dir_ / "junction.pak") << "junction";
  std::ofstream(dir_ / "device.pak") << "device";
  packformat::PreparedPathKinds kinds;
  // The keys must be the same paths that Write gets below; folder.pak has no prepared answer and
  // is refused as the real folder it is.
  kinds.prepared[dir_ / "junction.pak"] = packformat::PathKind::kLink;
  kinds.prepared[dir_ / "device.pak"] = packformat::PathKind::kOther;
  std::vector<fs::path> refused = {dir_ / "folder.pak", dir_ / "junction.pak", dir_ / "device.pak"};
#ifndef _WIN32
  std::ofstream(dir_ / "real.pak") << "real";
  // The link points to a regular file, so the refusal has to come from the link itself, not from
  // what it leads to.
  fs::create_symlink(dir_ / "real.pak", dir_ / "link.pak");
  refused.push_back(dir_ / "link.pak");
  refused.emplace_back("/dev/null");
#endif
  for (const fs::path& target : refused) {
    std::string error;
    EXPECT_FALSE(Write(target, "new", error, kinds)) << target;
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the path.
    EXPECT_EQ(error.rfind(target.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.pak"));
  EXPECT_EQ(testsupport::ReadText(dir_ / "junction.pak"), "junction");
  EXPECT_EQ(testsupport::ReadText(dir_ / "device.pak"), "device");
#ifndef _WIN32
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.pak"));
  EXPECT_EQ(testsupport::ReadText(dir_ / "real.pak"), "real");
  EXPECT_TRUE(fs::exists("/dev/null"));
#endif
}

TEST_F(ReplaceFileTest, AMissingFolderIsNamedWithTheSystemsReason) {
  std::string error;
  EXPECT_FALSE(Write(dir_ / "missing" / "out.pak", "new", error));
  EXPECT_EQ(error.rfind((dir_ / "missing").string() + ": cannot create a temporary file: ", 0), 0u) << error;
  // The fixed text between the folder and the reason is 34 characters long, so only a longer error
  // carries a reason.
  EXPECT_GT(error.size(), (dir_ / "missing").string().size() + 34) << "no reason given: " << error;
}

}  // namespace

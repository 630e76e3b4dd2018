// The system's PathKinds on a real folder (natively lstat, under wine
// GetFileAttributesW), and the prepared one over it.
#include "packtools/path_kind.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "packtools/path_kind_prepared.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace packformat {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder holding just folder/file.txt, removed again when the test ends.
class PathKindTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::FreshTestFolder("path_kind_");
    fs::create_directories(dir_ / "folder");
    std::ofstream(dir_ / "folder" / "file.txt") << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

struct KindCase {
  const char* path;  // below the test's folder
  PathKind kind;
};

TEST_F(PathKindTest, TheSystemTellsFoldersFilesAndLinksWithoutFollowingTheLast) {
  // The last two cases reach kMissing in different ways: below a name that does not exist, and
  // below a regular file. A vector, because the link cases are added only where links can be made.
  std::vector<KindCase> cases = {
      {"folder", PathKind::kFolder},
      {"folder/file.txt", PathKind::kRegularFile},
      {"missing", PathKind::kMissing},
      {"missing/below", PathKind::kMissing},
      {"folder/file.txt/below", PathKind::kMissing},
  };
#ifndef _WIN32
  fs::create_directory_symlink(dir_ / "folder", dir_ / "folder-link");
  fs::create_symlink(dir_ / "folder" / "file.txt", dir_ / "file-link");
  // The target is never created, so an answer that followed the link would be kMissing.
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling-link");
  cases.insert(cases.end(), {
                                {"folder-link", PathKind::kLink},
                                {"file-link", PathKind::kLink},
                                {"dangling-link", PathKind::kLink},
                                // Only the last component is taken as it is.
                                {"folder-link/file.txt", PathKind::kRegularFile},
                            });
#endif
  for (const KindCase& c : cases) {
    const PathKind kind = SystemPathKinds().KindOf(dir_ / c.path);
    EXPECT_EQ(kind, c.kind) << c.path << ": " << PathKindName(kind);
  }
#ifndef _WIN32
  // A character device, which is none of folder, regular file or link.
  EXPECT_EQ(SystemPathKinds().KindOf("/dev/null"), PathKind::kOther);
#endif
}

TEST_F(PathKindTest, PreparedAnswersComeFirstAndEveryOtherPathIsTheSystems) {
  PreparedPathKinds kinds;
  kinds.prepared[dir_ / "folder"] = PathKind::kLink;
  // Nothing by this name is on the disk, so a prepared answer needs no real file behind it.
  kinds.prepared[dir_ / "made/up"] = PathKind::kRegularFile;
  EXPECT_EQ(kinds.KindOf(dir_ / "folder"), PathKind::kLink);
  // One path however its separators are written.
  EXPECT_EQ(kinds.KindOf(dir_ / "made" / "up"), PathKind::kRegularFile);
  // Calling the folder a link changes that one path only: the file below it still gets the
  // system's answer.
  EXPECT_EQ(kinds.KindOf(dir_ / "folder" / "file.txt"), PathKind::kRegularFile);
  // A prepared path does not bring its parent into being either, so made is still missing.
  EXPECT_EQ(kinds.KindOf(dir_ / "made"), PathKind::kMissing);
}

}  // namespace
}  // namespace packformat

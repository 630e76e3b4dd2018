/*
 * Checks the directory walk against a fake platform that logs the calls that change something and
 * keeps the set of existing directories. The expected logs fix the order of the calls: root first,
 * then a creation and a step for each name, and the saved working directory last.
 */
#include "pakmill/data_directories.h"

#include <gtest/gtest.h>

#include "pakmill/platform_fake.h"

namespace pakmill {
namespace {

// One file name with the state before the walk and the calls and directories expected from it. The
// last name in fileName is the data file itself and must never show up in a mkdir.
struct WalkCase {
  const char* name;
  PathStyle style;
  const char* workingDirectory;
  std::set<std::string> existing;
  const char* fileName;
  std::vector<std::string> log;       // the platform calls, in order
  std::set<std::string> directories;  // what exists afterwards
};

TEST(DataDirectoriesTest, WalksFromTheRootAndRestoresTheWorkingDirectory) {
  const WalkCase cases[] = {
      {"posix, all missing",
       kPosixPathStyle,
       "/work",
       {"/work"},
       "/data/out/00000001.dat",
       {"chdir /", "mkdir data", "chdir data", "mkdir out", "chdir out", "chdir /work"},
       {"/work", "/data", "/data/out"}},
      {"posix, partly there",
       kPosixPathStyle,
       "/work",
       {"/work"},
       "/work/out/00000001.dat",
       {"chdir /", "mkdir work", "chdir work", "mkdir out", "chdir out", "chdir /work"},
       {"/work", "/work/out"}},
      {"file at the root",
       kPosixPathStyle,
       "/work",
       {"/work"},
       "/00000001.dat",
       {"chdir /", "chdir /work"},
       {"/work"}},
      {"windows drive",
       kWindowsPathStyle,
       "C:\\work",
       {"C:\\work"},
       "D:\\games\\out\\00000001.dat",
       {"chdir D:\\", "mkdir games", "chdir games", "mkdir out", "chdir out", "chdir C:\\work"},
       {"C:\\work", "D:\\games", "D:\\games\\out"}},
      {"windows share",
       kWindowsPathStyle,
       "C:\\work",
       {"C:\\work"},
       "\\\\host\\share\\out\\00000001.dat",
       {"chdir \\\\host\\share\\", "mkdir out", "chdir out", "chdir C:\\work"},
       {"C:\\work", "\\\\host\\share\\out"}},
  };
  for (const WalkCase& test : cases) {
    FakePlatform platform;
    platform.style = test.style;
    platform.workingDirectory = test.workingDirectory;
    platform.directories = test.existing;
    CreateDirectoriesFor(platform, test.fileName);
    // The log shows attempts, not successes: in the partly there case "mkdir work" is expected
    // although /work exists, and the directory set below then gains only /work/out.
    EXPECT_EQ(platform.log, test.log) << test.name;
    EXPECT_EQ(platform.directories, test.directories) << test.name;
    EXPECT_EQ(platform.workingDirectory, test.workingDirectory) << test.name;
  }
}

TEST(DataDirectoriesTest, StopsWhereItCannotStepInAndNeverMovesWithoutAWayBack) {
  // /data is a file: mkdir and chdir fail there, and out and deeper must not
  // be created in the root instead.
  FakePlatform blocked;
  // The failed "chdir data" is logged too, and the next call must be the way back to /work, with
  // no "mkdir out" in between.
  blocked.files = {"/data"};
  CreateDirectoriesFor(blocked, "/data/out/deeper/00000001.dat");
  EXPECT_EQ(blocked.log, (std::vector<std::string>{"chdir /", "mkdir data", "chdir data", "chdir /work"}));

  FakePlatform lost;
  // Without a saved directory there is no way back, so the walk must end before its first logged
  // call, the step to the root.
  lost.workingDirectoryReadable = false;
  CreateDirectoriesFor(lost, "/data/00000001.dat");
  EXPECT_TRUE(lost.log.empty());
}

}  // namespace
}  // namespace pakmill

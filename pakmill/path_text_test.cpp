/*
 * Checks the path functions with tables of cases and with lengths on either side of a limit. The
 * text-only functions are called directly; MakeDataDirectory goes through FakePlatform, whose
 * working directory starts as "/work", so no result depends on the machine running the tests.
 */
#include "pakmill/path_text.h"

#include <gtest/gtest.h>

#include <string>

#include "pakmill/platform_fake.h"

namespace pakmill {
namespace {

TEST(PathTextTest, ResolvesPosixPathsOnTheTextAlone) {
  struct Case {
    const char* workingDirectory;
    const char* path;
    const char* absolute;
  };
  // The rows cover doubled separators, "." and "..", more ".." than there are directories, and an
  // empty path, which gives the working directory without a trailing separator.
  const Case cases[] = {
      {"/work", "out", "/work/out"},
      {"/work", "out/", "/work/out/"},
      {"/work/", "./a//b/../c", "/work/a/c"},
      {"/work", "/abs/./x", "/abs/x"},
      {"/work", "../../../..", "/"},
      {"/", "", "/"},
      {"/work", "", "/work"},
      {"/work", "a/..", "/work"},
  };
  for (const Case& test : cases) {
    char out[kMaxPath];
    ASSERT_TRUE(ResolvePosixPath(test.workingDirectory, test.path, out, sizeof out)) << test.path;
    EXPECT_STREQ(out, test.absolute) << test.workingDirectory << " + " << test.path;
  }
  char small[8];
  EXPECT_TRUE(ResolvePosixPath("/", "abcdef", small, sizeof small));  // 7 characters and the terminator
  EXPECT_FALSE(ResolvePosixPath("/", "abcdefg", small, sizeof small));
}

TEST(PathTextTest, FindsRootAndDirectoryComponents) {
  struct Case {
    PathStyle style;
    const char* path;
    size_t rootLength;
    std::vector<std::string_view> components;
  };
  // In "\\server\share\dir\x.dat" the separators after server and share sit at 8 and 14, so the
  // root is 15 long; with nothing after the share, all 14 characters are root.
  const Case cases[] = {
      {kPosixPathStyle, "/a/b/00000001.dat", 1, {"a", "b"}},
      {kPosixPathStyle, "/00000001.dat", 1, {}},
      {kPosixPathStyle, "//a//b/x", 1, {"a", "b"}},
      {kPosixPathStyle, "relative/x", 0, {"relative"}},
      {kWindowsPathStyle, "C:\\work\\out\\0000001a.dat", 3, {"work", "out"}},
      {kWindowsPathStyle, "C:\\0000001a.dat", 3, {}},
      {kWindowsPathStyle, "\\\\server\\share\\dir\\x.dat", 15, {"dir"}},
      {kWindowsPathStyle, "\\\\server\\share", 14, {}},
      {kWindowsPathStyle, "\\top\\x.dat", 1, {"top"}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(RootLength(test.path, test.style), test.rootLength) << test.path;
    EXPECT_EQ(DirectoryComponents(test.path, test.style), test.components) << test.path;
  }
}

TEST(PathTextTest, NumberedFileNameNeverPassesItsBuffer) {
  char name[kMaxPath];
  ASSERT_TRUE(NumberedFileName("C:\\work\\", 26, name, sizeof name));
  EXPECT_STREQ(name, "C:\\work\\0000001a.dat");
  ASSERT_TRUE(NumberedFileName("/d/", 0xFFFFFFFFu, name, sizeof name));
  EXPECT_STREQ(name, "/d/ffffffff.dat");

  // 260 - 1 - 12 = 247 characters, the longest directory that still leaves room; the full name
  // then has 259.
  const std::string fits(kMaxPath - 1 - kNumberedSuffixLength, 'd');
  EXPECT_TRUE(NumberedFileName(fits.c_str(), 1, name, sizeof name));
  EXPECT_EQ(std::string(name).size(), kMaxPath - 1);
  const std::string tooLong = fits + "d";
  // name still holds the previous result, so the empty string below shows that it was cleared.
  EXPECT_FALSE(NumberedFileName(tooLong.c_str(), 1, name, sizeof name));
  EXPECT_STREQ(name, "");
}

TEST(PathTextTest, DataDirectoryGetsOneSeparatorAndRoomForNames) {
  FakePlatform platform;
  char out[kMaxPath];
  ASSERT_TRUE(MakeDataDirectory(platform, "out", out));
  EXPECT_STREQ(out, "/work/out/");
  ASSERT_TRUE(MakeDataDirectory(platform, "/work/out/", out));
  EXPECT_STREQ(out, "/work/out/");
  ASSERT_TRUE(MakeDataDirectory(platform, "/", out));
  EXPECT_STREQ(out, "/");

  // "/work/" plus a name plus "/" plus "%08x.dat" must stay below 260.
  const size_t longestName = kMaxPath - 1 - kNumberedSuffixLength - std::string("/work//").size();
  // longestName is 240: 6 + 240 + 1 = 247, and 12 more make 259. One more character makes 260 and
  // is refused by the last check; 400 already fail in MakeAbsolute.
  EXPECT_TRUE(MakeDataDirectory(platform, std::string(longestName, 'n').c_str(), out));
  EXPECT_FALSE(MakeDataDirectory(platform, std::string(longestName + 1, 'n').c_str(), out));
  EXPECT_FALSE(MakeDataDirectory(platform, std::string(400, 'n').c_str(), out));

  // Changing the public fields switches the same fake to Windows rules.
  platform.style = kWindowsPathStyle;
  platform.workingDirectory = "C:\\work";
  ASSERT_TRUE(MakeDataDirectory(platform, "out", out));
  EXPECT_STREQ(out, "C:\\work\\out\\");
}

}  // namespace
}  // namespace pakmill

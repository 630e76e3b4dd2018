/*
 * Builds filters through FromInvocation, as a command line would, and checks which paths they
 * skip. The cases cover the built-in junk, patterns by name and by path, both together, and
 * patterns read from a list file.
 */
#include "tools/pakforge/content/tree_filter.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace pakforge {
namespace {

// Makes the parsed form of a command line by hand, with one --exclude per value.
Invocation Excluding(const std::vector<std::string>& values) {
  Invocation invocation;
  for (const std::string& value : values) invocation.options.emplace("--exclude", value);
  return invocation;
}

struct FilterCase {
  const char* path;
  bool skipped;
};

TEST(TreeFilterTest, LeavesOutTheSystemsJunkAndWhatExcludeNames) {
  TreeFilter junkOnly;
  std::string error;
  ASSERT_TRUE(TreeFilter::FromInvocation(Invocation{}, junkOnly, error)) << error;
  // The kept paths mark the edges of the rules: a junk name must be the whole last component, and
  // '~' counts only at the end.
  const FilterCase junk[] = {
      {"Thumbs.db", true},
      {"textures/THUMBS.DB", true},
      {"data/desktop.ini", true},
      {"maps/.DS_Store", true},
      {"scene.txt~", true},
      {"config/desktop.ini.bak", false},
      {"thumbs.db/a.txt", false},
      {"scene.txt", false},
      {"~scene.txt", false},
      {"data/.scene.txt.pakforge-Ab3xYz", true},  // a killed extract's temporary file
      {"data/scene.txt.pakforge-4242-0", true},   // on Windows
      {"data/scene.pakforge-notes.txt", false},
  };
  for (const FilterCase& c : junk) EXPECT_EQ(junkOnly.Skips(c.path), c.skipped) << c.path;

  TreeFilter byName;
  // The capitals show that patterns are lowered. Without a slash the pattern applies at any depth.
  ASSERT_TRUE(TreeFilter::FromInvocation(Excluding({"*.PSD"}), byName, error)) << error;
  TreeFilter byPath;
  // The backslash becomes '/', which ties the pattern to the top of the tree: art/work/a.txt
  // stays.
  ASSERT_TRUE(TreeFilter::FromInvocation(Excluding({"work\\**"}), byPath, error)) << error;
  const FilterCase named[] = {{"art/sky.psd", true}, {"sky.psd", true}, {"art/sky.tga", false}};
  for (const FilterCase& c : named) EXPECT_EQ(byName.Skips(c.path), c.skipped) << c.path;
  const FilterCase pathed[] = {{"work/a.txt", true}, {"work/deep/b.txt", true}, {"art/work/a.txt", false}};
  for (const FilterCase& c : pathed) EXPECT_EQ(byPath.Skips(c.path), c.skipped) << c.path;
  // Given twice, both leave out what they name.
  TreeFilter byBoth;
  ASSERT_TRUE(TreeFilter::FromInvocation(Excluding({"*.PSD", "work\\**"}), byBoth, error)) << error;
  for (const FilterCase& c : named) EXPECT_EQ(byBoth.Skips(c.path), c.skipped) << c.path;
  for (const FilterCase& c : pathed) EXPECT_EQ(byBoth.Skips(c.path), c.skipped) << c.path;
}

TEST(TreeFilterTest, ReadsPatternsFromAListFile) {
  const std::filesystem::path dir = testsupport::FreshTestFolder("tree_filter_");
  const std::filesystem::path list = dir / "exclude.txt";
  // The list mixes a byte order mark, a comment, CRLF and LF line ends and a blank line. A '\r'
  // left on "*.psd" would keep it from matching art/sky.psd.
  std::ofstream(list, std::ios::binary) << "\xEF\xBB\xBF# sources of the art\r\n*.psd\r\n\r\nwork/**\n";
  TreeFilter filter;
  std::string error;
  ASSERT_TRUE(TreeFilter::FromInvocation(Excluding({"@" + list.string()}), filter, error)) << error;
  EXPECT_TRUE(filter.Skips("art/sky.psd"));
  EXPECT_TRUE(filter.Skips("work/a.txt"));
  // The comment line must not have turned into a pattern.
  EXPECT_FALSE(filter.Skips("# sources of the art"));
  EXPECT_FALSE(filter.Skips("art/sky.tga"));
  // A missing list is an error, not a filter without patterns.
  EXPECT_FALSE(TreeFilter::FromInvocation(Excluding({"@" + (dir / "none.txt").string()}), filter, error));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pakforge

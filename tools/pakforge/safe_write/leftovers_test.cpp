#include "tools/pakforge/safe_write/leftovers.h"

#include <gtest/gtest.h>

namespace {

// Only the names the writes give their temporary files are taken for
// leftovers: an edit removes them, so nothing else beside a pack may match.
TEST(LeftoversTest, OnlyTheWritesTemporaryNamesMatch) {
  const struct {
    const char* candidate;
    bool temporary;
  } cases[] = {
      {".scene.pak.pakforge-Ab3xYz", true},    // POSIX, mkstemp's six characters
      {"scene.pak.pakforge-4242-0", true},     // Windows, process id and counter
      {"scene.pak.pakforge-4242-17", true},    //
      {".scene.pak.pakforge-lock", false},     // the lock file: four characters
      {".scene.pak.pakforge-Ab3xY", false},    // five
      {".scene.pak.pakforge-Ab3xYzz", false},  // seven
      {".scene.pak.pakforge-Ab3x.z", false},   // not alphanumeric
      {".other.pak.pakforge-Ab3xYz", false},   // another pack's
      {"scene.pak.pakforge-4242", false},      // no counter
      {"scene.pak.pakforge--1", false},        // no process id
      {"scene.pak.pakforge-42a-1", false},     // not digits
      {"scene.pak", false},                    //
      {"scene.pak.pakforge-Ab3xYz", false},    // the POSIX name without its dot
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pakforge::IsTemporaryName("scene.pak", c.candidate), c.temporary) << c.candidate;
  }
}

// extract removes the leftovers of the files it writes, whatever their names:
// the name a temporary file was made for comes back from it.
TEST(LeftoversTest, ATemporaryNameGivesTheFileItWasFor) {
  const struct {
    const char* candidate;
    const char* target;  // nullptr: not a temporary file's name
  } cases[] = {
      {".sky.tga.pakforge-Ab3xYz", "sky.tga"},
      {"sky.tga.pakforge-4242-0", "sky.tga"},
      {"..hidden.pakforge-Ab3xYz", ".hidden"},  // a hidden file's, POSIX
      {".hidden.pakforge-4242-3", ".hidden"},   // and Windows
      {".a.pakforge-x.pakforge-Ab3xYz", "a.pakforge-x"},
      {"..pakforge-Ab3xYz", nullptr},  // for no name
      {".pakforge-4242-0", nullptr},
      {".sky.tga.pakforge-lock", nullptr},
      {"sky.tga", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> target = pakforge::TemporaryNameTarget(c.candidate);
    EXPECT_EQ(target.has_value(), c.target != nullptr) << c.candidate;
    if (target && c.target != nullptr) {
      EXPECT_EQ(*target, c.target) << c.candidate;
    }
  }
}

}  // namespace

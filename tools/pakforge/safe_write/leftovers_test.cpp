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

}  // namespace

/*
 * Runs tables of paths through CheckExtractPath and ParseUnnamedPath, and spells a few with
 * UnnamedPath. For the path check both the verdict and the exact reason text are compared, so
 * rewording a message in the checker breaks these tests. Unnamed paths are tested in both
 * directions: spelled from an index, and parsed back to it next to near misses that must be
 * refused.
 */
#include "packtools/extract_path.h"

#include <gtest/gtest.h>

#include <string>

namespace packformat {
namespace {

struct PathCase {
  const char* path;
  const char* reason;  // nullptr: accepted
};

TEST(CheckExtractPathTest, RefusesNamesThatLeaveTheFolderOrNameADevice) {
  // Several accepted names sit just outside a rule: "console.txt" only begins like a device name,
  // and "com0" and "lpt10.txt" miss the range 1 to 9. A refused name reports the first rule it
  // breaks: "a\..\x" fails on its '\' and not for climbing, as only '/' separates components.
  const PathCase cases[] = {
      {"textures/sky.tga", nullptr},
      {"a", nullptr},
      {"data/.hidden", nullptr},
      {"\xE9t\xE9/a\xE7\xE3o.txt", nullptr},
      {"console.txt", nullptr},
      {"com0", nullptr},
      {"lpt10.txt", nullptr},
      {"conx/a", nullptr},
      {"", "empty name"},
      {"/etc/passwd", "absolute path"},
      {"a//b", "empty name component"},
      {"a/", "empty name component"},
      {"..", "'..' climbs out of the target folder"},
      {"../x", "'..' climbs out of the target folder"},
      {"a/../../x", "'..' climbs out of the target folder"},
      {"./x", "'.' climbs out of the target folder"},
      {"C:/Windows/x", "drive letter or ':' in a name"},
      {"c:x", "drive letter or ':' in a name"},
      {"a/b:stream", "drive letter or ':' in a name"},
      {"a\\..\\x", "character not allowed in a file name"},
      {"a\nb", "character not allowed in a file name"},
      {"what?.txt", "character not allowed in a file name"},
      {"a/b*", "character not allowed in a file name"},
      {"dots.", "name ends in '.' or ' '"},
      {"a/space ", "name ends in '.' or ' '"},
      {"CON", "reserved Windows device name 'CON'"},
      {"maps/nul.txt", "reserved Windows device name 'nul.txt'"},
      {"Aux.tar.gz", "reserved Windows device name 'Aux.tar.gz'"},
      {"prn .txt/x", "reserved Windows device name 'prn .txt'"},
      {"COM1", "reserved Windows device name 'COM1'"},
      {"lpt9.dat", "reserved Windows device name 'lpt9.dat'"},
      {"conin$", "reserved Windows device name 'conin$'"},
      {"CONOUT$.log", "reserved Windows device name 'CONOUT$.log'"},
  };
  for (const PathCase& c : cases) {
    std::string reason;
    EXPECT_EQ(CheckExtractPath(c.path, reason), c.reason == nullptr) << c.path;
    if (c.reason != nullptr) {
      EXPECT_EQ(reason, c.reason) << c.path;
    }
  }
}

TEST(UnnamedPathTest, PakmillsNumberWithTheSniffedExtension) {
  EXPECT_EQ(UnnamedPath(0x1a, "tga"), "unnamed/0000001a.tga");
  // The largest index fills all eight digits, so no index needs a longer stem.
  EXPECT_EQ(UnnamedPath(0xFFFFFFFFu, "dat"), "unnamed/ffffffff.dat");
}

// What extract writes for an unnamed entry reads back as its number, and
// nothing else does.
TEST(UnnamedPathTest, ReadsBackAsTheEntryNumber) {
  struct UnnamedCase {
    std::string path;
    bool parsed;
    uint32_t index;
  };
  // Length alone decides several refusals, as 18 to 21 characters are accepted:
  // "unnamed/0000001a." has 17, and ".waves" brings the path to 22.
  const UnnamedCase cases[] = {
      {UnnamedPath(0x1a, "dds"), true, 0x1a}, {UnnamedPath(0xFFFFFFFFu, "dat"), true, 0xFFFFFFFFu},
      {"UNNAMED\\0000001A.TXT", true, 0x1a},  {"unnamed/0000001a.wave", true, 0x1a},
      {"unnamed/0000001a", false, 0},         {"unnamed/0000001a.", false, 0},
      {"unnamed/0000001a.waves", false, 0},   {"unnamed/1a.dat", false, 0},
      {"unnamed/0000001g.dat", false, 0},     {"unnamed/+000001a.dat", false, 0},
      {"unnamed/0000001a.d-t", false, 0},     {"data/unnamed/0000001a.dat", false, 0},
      {"unnamedx0000001a.dat", false, 0},
  };
  for (const UnnamedCase& c : cases) {
    uint32_t index = 0;
    EXPECT_EQ(ParseUnnamedPath(c.path, index), c.parsed) << c.path;
    // On a refusal only the verdict is checked, not what index holds.
    if (c.parsed) {
      EXPECT_EQ(index, c.index) << c.path;
    }
  }
}

}  // namespace
}  // namespace packformat

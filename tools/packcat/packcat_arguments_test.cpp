/*
 * Checks the way from a command line to the engine's names with two tables of cases. The first
 * test runs ParseArguments alone and compares what an accepted line gave. The second passes its
 * result on to ToEngineText and compares the converted names or the error. Both put a program name
 * in front, since ParseArguments starts at argv[1].
 */
#include "tools/packcat/packcat_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace packcat {
namespace {

// One command line and what ParseArguments should make of it. When accepted is false, the fields
// after it are not compared.
struct ParseCase {
  const char* label;
  std::vector<const char*> argv;  // without the program name
  bool accepted;
  // What an accepted line gives.
  std::vector<std::string> operands;  // PACK, MOUNT, NAME...
  int32_t loadToMemory;
  bool print;
  std::vector<std::string> preloadNames;
  const char* currentDirectory;
};

// In the third case the first "--" ends the options and is dropped; the "--print" and "--" after
// it become names, so print stays false.
const ParseCase kCases[] = {
    {"options first",
     {"--memory", "--print", "a.pak", "data", "x"},
     true,
     {"a.pak", "data", "x"},
     1,
     true,
     {},
     nullptr},
    {"options after the pack and between names",
     {"a.pak", "--preload", "p.txt", "data", "x", "--cwd", "/base", "y", "--print"},
     true,
     {"a.pak", "data", "x", "y"},
     0,
     true,
     {"p.txt"},
     "/base"},
    {"after -- a name may begin with --",
     {"--memory", "a.pak", "--", "data", "--print", "--"},
     true,
     {"a.pak", "data", "--print", "--"},
     1,
     false,
     {},
     nullptr},
    {"preloads gather in order",
     {"--preload", "one", "a.pak", "--preload", "two", "data", "x"},
     true,
     {"a.pak", "data", "x"},
     0,
     false,
     {"one", "two"},
     nullptr},
    {"unknown option", {"a.pak", "data", "x", "--fast"}, false, {}, 0, false, {}, nullptr},
    {"option without its value", {"a.pak", "data", "x", "--preload"}, false, {}, 0, false, {}, nullptr},
    {"no name", {"a.pak", "--print", "data"}, false, {}, 0, false, {}, nullptr},
    {"an option after -- is a name, not an option",
     {"a.pak", "data", "--", "--memory"},
     true,
     {"a.pak", "data", "--memory"},
     0,
     false,
     {},
     nullptr},
};

TEST(PackcatArgumentsTest, OptionsAnywhereBeforeTheDoubleDash) {
  for (const ParseCase& c : kCases) {
    std::vector<const char*> argv = {"packcat"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    // New for each case, because ParseArguments adds to the preload names and does not reset
    // options set earlier.
    Arguments args;
    const bool accepted = ParseArguments(static_cast<int>(argv.size()), argv.data(), args);
    ASSERT_EQ(accepted, c.accepted) << c.label;
    // After a refusal args.pack and args.mountPath can be null, and a std::string must not be
    // built from a null pointer.
    if (!accepted) continue;
    std::vector<std::string> operands = {args.pack, args.mountPath};
    operands.insert(operands.end(), args.names.begin(), args.names.end());
    EXPECT_EQ(operands, c.operands) << c.label;
    EXPECT_EQ(args.mount.loadToMemory, c.loadToMemory) << c.label;
    EXPECT_EQ(args.print, c.print) << c.label;
    EXPECT_EQ(args.mount.preloadNames, c.preloadNames) << c.label;
    // EXPECT_STREQ takes two null pointers as equal, which is what a line without --cwd needs.
    EXPECT_STREQ(args.currentDirectory, c.currentDirectory) << c.label;
  }
}

struct ConversionCase {
  std::vector<const char*> argv;         // UTF-8, without the program name
  std::vector<std::string> engineNames;  // MOUNT, NAME...; empty when refused
  const char* error;                     // nullptr when converted
};

// The names packcat is given in UTF-8 (the wide command line on Windows, argv
// elsewhere) become the engine's Windows-1252 names once; bytes that are not
// UTF-8 are the game's own already.
TEST(PackcatArgumentsTest, Utf8NamesBecomeTheEnginesWindows1252Names) {
  // In the second case the euro sign, three bytes in UTF-8, becomes the single byte 80. Its
  // expected text is split after \xDF and \xDC because the letters that follow, e and b, would be
  // read as more hex digits. The third case pairs a UTF-8 mount path with a name already in
  // Windows-1252, so the choice has to be made per argument.
  const ConversionCase cases[] = {
      {{"a.pak", "data", "data/readme.txt"}, {"data", "data/readme.txt"}, nullptr},
      {{"a.pak", "base", "base/\u00c7idade/\u00e9.txt", "data/Stra\u00dfe/\u00dcbung.txt", "\u20ac"},
       {"base", "base/\xC7idade/\xE9.txt",
        "data/Stra\xDF"
        "e/\xDC"
        "bung.txt",
        "\x80"},
       nullptr},
      {{"a.pak", "d\u00e9j\u00e0", "d\xE9j\xE0/x"}, {"d\xE9j\xE0", "d\xE9j\xE0/x"}, nullptr},
      {{"a.pak", "data", "\u65e5\u672c.txt"},
       {},
       "'\u65e5\u672c.txt' cannot be written in Windows-1252, the game's code page"},
  };
  for (const ConversionCase& c : cases) {
    // The added preload name covers the conversion that ToEngineText does in place; its first
    // letter becomes the byte E9.
    std::vector<const char*> argv = {"packcat", "--preload", "\u00e9.txt"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    Arguments args;
    ASSERT_TRUE(ParseArguments(static_cast<int>(argv.size()), argv.data(), args));
    // After a conversion args points into text, so text has to live until the comparisons are
    // done.
    EngineText text;
    std::string error;
    EXPECT_EQ(ToEngineText(args, text, error), c.error == nullptr) << c.argv.back();
    if (c.error == nullptr) {
      std::vector<std::string> names = {args.mountPath};
      names.insert(names.end(), args.names.begin(), args.names.end());
      EXPECT_EQ(names, c.engineNames);
      EXPECT_EQ(args.mount.preloadNames, std::vector<std::string>{"\xE9.txt"});
      // The pack name is plain ASCII, so the same result is expected whether EnginePath copies the
      // bytes or converts them.
      EXPECT_STREQ(args.pack, "a.pak");
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
}

}  // namespace
}  // namespace packcat

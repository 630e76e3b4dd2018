/*
 * Feeds ParseCommand a table of command lines and checks two results for each: the command it
 * returns and the text it leaves in the option, because the parse changes its argument in place.
 */
#include "pakmill/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pakmill {
namespace {

struct CommandLineCase {
  std::vector<std::string> arguments;  // after the program name
  Command command;
  std::string optionAfterwards;  // the option as the parse leaves it
};

TEST(CommandLineTest, UpperCasesTheOptionAndComparesThreeBytes) {
  const std::vector<CommandLineCase> cases = {
      {{"/E", "p", "d"}, Command::kExpand, "/E"},
      {{"/e", "p", "d"}, Command::kExpand, "/E"},
      {{"/p", "p", "d"}, Command::kGroup, "/P"},
      {{"/P", "p", "d"}, Command::kGroup, "/P"},
      {{"/ex", "p", "d"}, Command::kUsage, "/EX"},
      {{"-e", "p", "d"}, Command::kUsage, "-E"},
      {{"/", "p", "d"}, Command::kUsage, "/"},
      {{"", "p", "d"}, Command::kUsage, ""},
      {{"/\xe9", "p", "d"}, Command::kUsage, "/\xe9"},  // only a-z change
      {{"/e", "p"}, Command::kUsage, "/e"},             // wrong count: the option is left alone
      {{"/e", "p", "d", "x"}, Command::kUsage, "/e"},
      {{}, Command::kUsage, ""},
  };
  for (const CommandLineCase& test : cases) {
    // ParseCommand writes into the option, so each case parses fresh copies and the table row
    // stays as written.
    std::vector<std::string> storage = {"pakmill"};
    storage.insert(storage.end(), test.arguments.begin(), test.arguments.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    // These pointers stay valid because storage is not resized after this point.
    for (std::string& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string shown = testing::PrintToString(test.arguments);
    EXPECT_EQ(ParseCommand(static_cast<int>(storage.size()), argv.data()), test.command) << shown;
    // With no arguments argc is 1 and argv[1] is the closing null, so there is no option text to
    // compare.
    if (storage.size() > 1) {
      EXPECT_STREQ(argv[1], test.optionAfterwards.c_str()) << shown;
    }
  }
}

}  // namespace
}  // namespace pakmill

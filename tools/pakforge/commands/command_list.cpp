#include "tools/pakforge/commands/command_list.h"

namespace pakforge {

// The rows, each defined in its command's own file.
extern const CommandRow kBuildCommand;
extern const CommandRow kVerifyCommand;
extern const CommandRow kListCommand;
extern const CommandRow kNamesCommand;
extern const CommandRow kExtractCommand;
extern const CommandRow kReplaceCommand;
extern const CommandRow kAddCommand;
extern const CommandRow kUpdateCommand;
extern const CommandRow kRemoveCommand;
extern const CommandRow kCompactCommand;
extern const CommandRow kCatCommand;
extern const CommandRow kDiffCommand;
extern const CommandRow kNumberedCommand;
extern const CommandRow kHelpCommand;

namespace {

// Addresses, not copies: the rows are built when their own files start up.
const CommandRow* const kCommands[] = {
    &kBuildCommand,   &kVerifyCommand, &kListCommand,     &kNamesCommand,  &kExtractCommand,
    &kReplaceCommand, &kAddCommand,    &kUpdateCommand,   &kRemoveCommand, &kCompactCommand,
    &kCatCommand,     &kDiffCommand,   &kNumberedCommand, &kHelpCommand,
};

}  // namespace

std::span<const CommandRow* const> Commands() { return kCommands; }

}  // namespace pakforge

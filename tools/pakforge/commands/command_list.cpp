#include "tools/pakforge/commands/command_list.h"

namespace pakforge {

// The rows, each defined in its command's own file.
extern const CommandSpec kBuildCommand;
extern const CommandSpec kVerifyCommand;
extern const CommandSpec kListCommand;
extern const CommandSpec kNamesCommand;
extern const CommandSpec kExtractCommand;
extern const CommandSpec kReplaceCommand;
extern const CommandSpec kAddCommand;
extern const CommandSpec kUpdateCommand;
extern const CommandSpec kRemoveCommand;
extern const CommandSpec kCompactCommand;
extern const CommandSpec kCatCommand;
extern const CommandSpec kDiffCommand;
extern const CommandSpec kNumberedCommand;
extern const CommandSpec kHelpCommand;

namespace {

// Addresses, not copies: the rows are built when their own files start up.
const CommandSpec* const kCommands[] = {
    &kBuildCommand,   &kVerifyCommand, &kListCommand,     &kNamesCommand,  &kExtractCommand,
    &kReplaceCommand, &kAddCommand,    &kUpdateCommand,   &kRemoveCommand, &kCompactCommand,
    &kCatCommand,     &kDiffCommand,   &kNumberedCommand, &kHelpCommand,
};

}  // namespace

std::span<const CommandSpec* const> Commands() { return kCommands; }

}  // namespace pakforge

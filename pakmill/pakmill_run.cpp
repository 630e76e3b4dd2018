/*
 * Runs one command in a fixed order: parse, build the data directory from argv[3] and the pack
 * path from argv[2], then expand or group. A failure in the steps before that prints its message
 * and returns, so no pack work has started.
 */
#include "pakmill/pakmill_run.h"

#include "pakmill/command_line.h"
#include "pakmill/expand.h"
#include "pakmill/group.h"
#include "pakmill/messages.h"
#include "pakmill/path_text.h"

namespace pakmill {

int RunPakmill(int argc, char** argv, const ToolContext& context) {
  const Command command = ParseCommand(argc, argv);
  if (command == Command::kUsage) {
    context.out.Write(kUsageText);
    return -1;
  }
  char dataDirectory[kMaxPath];
  if (!MakeDataDirectory(context.platform, argv[3], dataDirectory)) {
    context.out.Printf(kPathTooLong, argv[3]);
    return -1;
  }
  char packPath[kMaxPath];
  if (!context.platform.MakeAbsolute(argv[2], packPath, sizeof packPath)) {
    context.out.Printf(kPathTooLong, argv[2]);
    return -1;
  }
  // Usage has already returned, so whatever is not expand goes to grouping.
  if (command == Command::kExpand) return ExpandPackFile(context, packPath, dataDirectory);
  return GroupPack(context, packPath, dataDirectory);
}

}  // namespace pakmill

// One run of pakmill, from the command line to the exit status.
#pragma once

#include "pakmill/tool_context.h"

namespace pakmill {

// Parses the command line (upper-casing the option in place), makes the data
// directory and the pack path absolute and runs expand or group. Returns the
// exit status: 0 when the command ran, -1 for a usage error, a path too long
// for the tool's buffers, or a pack that cannot be used.
int RunPakmill(int argc, char** argv, const ToolContext& context);

}  // namespace pakmill

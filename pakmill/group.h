// Group (/P): the numbered data files back into the pack they came from.
#pragma once

#include "pakmill/tool_context.h"

namespace pakmill {

// Opens the pack at packPath (absolute) for reading and writing, appends every
// numbered data file found in dataDirectory (absolute, ending with the
// separator) as a stored entry, then rewrites the directory with a fresh
// directoryCrc. Returns the exit status: 0 when group ran, -1 when the pack
// cannot be opened, its directory cannot be read whole, or the new directory
// cannot be written.
int GroupPack(const ToolContext& context, const char* packPath, const char* dataDirectory);

}  // namespace pakmill

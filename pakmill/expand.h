// Expand (/E): every file entry of a pack into its own numbered data file.
#pragma once

#include <cstdint>
#include <span>

#include "pakmill/tool_context.h"

namespace pakmill {

// Maps the pack at packPath (absolute) read-only and expands it into
// dataDirectory (absolute, ending with the separator). Returns the exit status:
// 0 when expand ran, -1 when the pack cannot be opened or mapped or is too
// short for its header or directory.
int ExpandPackFile(const ToolContext& context, const char* packPath, const char* dataDirectory);

// Expands a pack already in memory. Checks that header and directory fit,
// prints the directory line, then writes each file entry in index order;
// problems with single entries are reported and the run goes on. False, with a
// message naming packPath, when header or directory do not fit.
bool ExpandPackImage(const ToolContext& context, std::span<const uint8_t> pack, const char* packPath,
                     const char* dataDirectory);

}  // namespace pakmill

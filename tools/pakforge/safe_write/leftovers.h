// Temporary files that a killed write left beside a pack: the writes name
// them ".<name>.pakforge-XXXXXX" (POSIX) or "<name>.pakforge-<pid>-<n>"
// (Windows). An edit removes them under the pack's lock, when no other
// pakforge can be writing one; verify mentions them.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace pakforge {

// Whether candidate is the name of a temporary file of a write to pack.
bool IsTemporaryName(std::string_view pack, std::string_view candidate);

// The temporary files beside pack, in name order.
std::vector<std::filesystem::path> LeftoverTemporaries(const std::filesystem::path& pack);

}  // namespace pakforge

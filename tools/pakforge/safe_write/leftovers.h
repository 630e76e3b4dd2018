// Temporary files that a killed write left beside its target (a pack, or a
// file extract writes): the writes name them ".<name>.pakforge-XXXXXX"
// (POSIX) or "<name>.pakforge-<pid>-<n>" (Windows). An edit removes them
// under the pack's lock, when no other pakforge can be writing one; verify
// mentions them; extract removes those of the files it writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pakforge {

// The name of the file whose write candidate is the temporary file of, or
// nothing when candidate is not named as a write names its temporary file.
std::optional<std::string> TemporaryNameTarget(std::string_view candidate);

// Whether candidate is the name of a temporary file of a write to pack.
bool IsTemporaryName(std::string_view pack, std::string_view candidate);

// The temporary files beside pack, in name order.
std::vector<std::filesystem::path> LeftoverTemporaries(const std::filesystem::path& pack);

}  // namespace pakforge

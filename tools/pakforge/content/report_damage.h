// The last word of the commands that read a damaged pack as far as they can
// (list, names): whether the game would mount it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace pakforge {

// kExitSuccess for a pack the game mounts; for one it refuses, one line on
// stderr saying how it is damaged (after what was shown on stdout), and
// kExitFailure.
int ReportDamage(const std::filesystem::path& pack, std::span<const uint8_t> bytes);

}  // namespace pakforge

// The last word of the commands that read a damaged pack as far as they can
// (list, names): whether the game would mount it.
#pragma once

#include <filesystem>
#include <span>

#include "packformat/pack_problem.h"

namespace pakforge {

// kExitSuccess for a pack the game mounts (no problems); for one it refuses,
// one line on stderr saying how it is damaged (after what was shown on
// stdout), and kExitFailure.
int ReportDamage(const std::filesystem::path& pack, std::span<const packformat::PackProblem> problems);

}  // namespace pakforge

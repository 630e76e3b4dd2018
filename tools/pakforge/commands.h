// The commands of pakforge, one file each; command_table.cpp lists them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "packformat/pack_problem.h"
#include "tools/pakforge/command_table.h"

namespace pakforge {

int RunBuild(const Invocation& invocation);
int RunVerify(const Invocation& invocation);
int RunList(const Invocation& invocation);
int RunNames(const Invocation& invocation);
int RunExtract(const Invocation& invocation);
int RunReplace(const Invocation& invocation);
int RunAdd(const Invocation& invocation);
int RunRemove(const Invocation& invocation);
int RunCompact(const Invocation& invocation);
int RunCat(const Invocation& invocation);
int RunUpdate(const Invocation& invocation);
int RunDiff(const Invocation& invocation);
int RunNumbered(const Invocation& invocation);

// What list and names do after they showed or saved what they could:
// kExitSuccess for a pack the game mounts (no problems); for one it refuses,
// one line on stderr saying how it is damaged, and kExitFailure.
int ReportDamage(const std::filesystem::path& pack, std::span<const packformat::PackProblem> problems);

}  // namespace pakforge

// The commands of pakforge, one file each; command_table.cpp lists them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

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
int RunDiff(const Invocation& invocation);
int RunNumbered(const Invocation& invocation);

// Streams a whole pack image into out (a WriteFileReplacing callback), with a
// progress line for big packs; errors name target.
bool WritePackBytes(std::FILE* out, std::span<const uint8_t> bytes, const std::filesystem::path& target,
                    std::string& error);

}  // namespace pakforge

// The edit commands' common road: plan the edit on the pack's directory, then
// write the new pack through a temporary file that replaces the old one only
// when it is complete.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "packformat/pack_edit.h"

namespace pakforge {

// What add and remove print after they changed the pack.
inline constexpr const char* kNumberingChanged =
    "note: entries after the change moved to other indices: numbered files from pakmill /E of the old pack "
    "no longer match it; expand it again";

// Plans a compact of the pack at packPath, lets edit change the plan, and
// writes the result over the pack. Prints "<pack>: N entries, B bytes (was A
// bytes)" and returns the exit status; errors name the pack.
int RewritePack(const std::filesystem::path& packPath,
                const std::function<bool(packformat::EditPlan& plan, std::string& error)>& edit);

// A name operand (UTF-8) as the Windows-1252 bytes it is hashed as; false with
// a message naming it when Windows-1252 cannot hold it.
bool PackNameFromUtf8(const std::string& utf8, std::string& name, std::string& error);

// Reads the file to put into the pack; errors name it.
bool ReadNewContents(const std::string& utf8Path, std::vector<uint8_t>& contents, std::string& error);

}  // namespace pakforge

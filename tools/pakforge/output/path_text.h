// Paths and UTF-8 text: operands arrive as UTF-8 on every system, and every
// message shows a path as UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pakforge {

// A UTF-8 operand as a path, and a path as UTF-8 text for messages.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

}  // namespace pakforge

// Machine-readable output (--json): strings quoted and escaped for JSON.
#pragma once

#include <string>
#include <string_view>

namespace pakforge {

// text (UTF-8) as a JSON string literal, quotes included.
std::string JsonString(std::string_view text);

}  // namespace pakforge

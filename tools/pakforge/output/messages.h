// What pakforge says and the status it ends with: every message and listing
// goes out as UTF-8 text (wide on a Windows console), a failure as one line
// "pakforge: <error>" on stderr.
#pragma once

#include <string>

#include "tools/commandline/console_text.h"

namespace pakforge {

using commandline::PrintText;
using commandline::WriteText;

// Exit statuses, documented in --help.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the command failed, or verify found a problem
inline constexpr int kExitUsage = 2;    // the command line is wrong

// Prints "pakforge: <error>" on stderr and returns kExitFailure.
int Fail(const std::string& error);

}  // namespace pakforge

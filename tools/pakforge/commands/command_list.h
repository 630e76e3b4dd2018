// pakforge's commands: each one's file in this folder defines its row (a
// CommandRow named k<Name>Command); command_list.cpp puts the rows in the
// order --help shows them.
#pragma once

#include <span>

#include "tools/pakforge/cli/command_row.h"

namespace pakforge {

// Every command, in the order --help shows them.
std::span<const CommandRow* const> Commands();

}  // namespace pakforge

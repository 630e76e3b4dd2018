// The race tests' command: pakforge_race_main.cpp, a test program, runs the
// command its test gave it (through the system's shell) at the edit's moment
// before the rename (the edit context's beforeRename), so that a test can put
// another tool's edit, or a signal, at exactly that moment. Never part of
// pakforge itself.
#pragma once

#include <string>

namespace pakforge {

// Runs command through the system's shell and waits for it to end.
void RunTestHook(const std::string& command);

}  // namespace pakforge

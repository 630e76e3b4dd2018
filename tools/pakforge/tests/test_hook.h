// The race tests' command: pakforge_race_main.cpp, a test program, runs the
// command the environment variable names (through the system's shell) at the
// edit's moment before the rename (the edit context's beforeRename), so that a test can put
// another tool's edit, or a signal, at exactly that moment. Unset or empty,
// nothing runs. Never part of pakforge itself.
#pragma once

namespace pakforge {

void RunTestHook(const char* variable);

}  // namespace pakforge

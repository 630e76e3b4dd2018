// A seam for the race tests: when the environment variable
// PAKFORGE_TEST_BEFORE_RENAME holds a command, an edit runs it (through the
// system's shell) after it wrote its new pack and before it checks the old one
// and renames, so that a test can put another tool's edit, or a signal, at
// exactly that moment. Unset, nothing runs.
#pragma once

namespace pakforge {

inline constexpr char kBeforeRenameHook[] = "PAKFORGE_TEST_BEFORE_RENAME";

void RunTestHook(const char* variable);

}  // namespace pakforge

/*
 * Runs an environment variable's command and waits for it; empty counts as unset.
 */
#include <cstdlib>

#include "tools/pakforge/test_hook.h"

namespace pakforge {

void RunTestHook(const char* variable) {
  const char* command = std::getenv(variable);
  if (command != nullptr && *command != '\0') std::system(command);
}

}  // namespace pakforge

/*
 * Prints an error and hands back the failing status, so a command can end with return Fail(error).
 */
#include "tools/pakforge/output/messages.h"

#include <cstdio>

namespace pakforge {

int Fail(const std::string& error) {
  PrintText(stderr, "pakforge: %s\n", error.c_str());
  return kExitFailure;
}

}  // namespace pakforge

// Windows: through cmd, as std::system runs it. The command goes in one more
// pair of quotes, which cmd /c takes off again, so that a command that starts
// with a quoted program name keeps its own quotes.
#include <cstdlib>
#include <string>

#include "tools/pakforge/tests/test_hook.h"

namespace pakforge {

void RunTestHook(const std::string& command) {
  std::string quoted(1, '"');
  quoted.append(command).push_back('"');
  std::system(quoted.c_str());  // NOLINT(cert-env33-c): running the test's command is the hook's job
}

}  // namespace pakforge

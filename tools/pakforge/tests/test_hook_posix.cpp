// POSIX: fork and exec /bin/sh -c, not system(): system() would ignore SIGINT
// in pakforge while the command runs, and the tests send it one from there.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tools/pakforge/tests/test_hook.h"

namespace pakforge {

void RunTestHook(const std::string& command) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (child < 0) return;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace pakforge

// The platform calls on POSIX systems: the pack's mapping, mkdir,
// getcwd and chdir, and a one-key read from the controlling terminal.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "pakmill/path_text.h"
#include "pakmill/system_platform.h"

namespace pakmill {
namespace {

class PosixPlatform final : public Platform {
 public:
  PathStyle Style() const override { return kPosixPathStyle; }

  bool MakeAbsolute(const char* path, char* out, size_t capacity) override {
    char workingDirectory[PATH_MAX];
    if (path[0] != '/' && getcwd(workingDirectory, sizeof workingDirectory) == nullptr) return false;
    if (path[0] == '/') workingDirectory[0] = '\0';
    return ResolvePosixPath(workingDirectory, path, out, capacity);
  }

  bool CreateOneDirectory(const char* path) override { return mkdir(path, 0777) == 0; }

  bool GetWorkingDirectory(char* out, size_t capacity) override { return getcwd(out, capacity) != nullptr; }

  bool SetWorkingDirectory(const char* path) override { return chdir(path) == 0; }

  MapStatus MapReadOnly(const char* path, MappedFile& mapped) override {
    return mapped.Map(path, packformat::MapSharing::kReaders);
  }

  void WaitForKey() override {
    // Only an interactive run waits: with standard input redirected there is
    // nobody at the keyboard.
    if (!isatty(STDIN_FILENO)) return;
    const int tty = open("/dev/tty", O_RDONLY | O_CLOEXEC);
    if (tty < 0) return;
    termios saved{};
    if (tcgetattr(tty, &saved) == 0) {
      termios oneKey = saved;
      oneKey.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      oneKey.c_cc[VMIN] = 1;
      oneKey.c_cc[VTIME] = 0;
      if (tcsetattr(tty, TCSANOW, &oneKey) == 0) {
        char key = 0;
        while (read(tty, &key, 1) < 0 && errno == EINTR) {
        }
        tcsetattr(tty, TCSANOW, &saved);
      }
    }
    close(tty);
  }
};

}  // namespace

Platform& SystemPlatform() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace pakmill

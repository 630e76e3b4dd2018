// POSIX: the handler only unlinks (async-signal-safe) the registered paths,
// then raises the signal again with its default action.
#include <signal.h>
#include <unistd.h>

#include "tools/pakforge/safe_write/interrupt_cleanup.h"

namespace pakforge {
namespace {

void OnSignal(int signalNumber) {
  RemoveArmedFiles();
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

}  // namespace

void RemoveFileNow(const char* path) { ::unlink(path); }

void InstallInterruptCleanup() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
    return true;
  }();
  (void)installed;
}

}  // namespace pakforge

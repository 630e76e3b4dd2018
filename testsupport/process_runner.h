// Test support: runs a program the way the integration tests need it, with
// standard input from the null device, no terminal or console, standard output
// and standard error captured together, and a time limit so that a program waiting for a key fails the
// test instead of hanging it. One implementation per platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
  bool finished = false;    // false when it could not start or was stopped at the time limit
  uint32_t exitStatus = 0;  // as the system reports it: exit(-1) is 255 on POSIX, 0xFFFFFFFF on Windows
  std::string output;       // standard output and standard error together, line ends turned into "\n"
};

// The exit status of a program that returned -1 from main.
#ifdef _WIN32
inline constexpr uint32_t kExitStatusMinusOne = 0xFFFFFFFFu;
#else
inline constexpr uint32_t kExitStatusMinusOne = 255;
#endif

// Natively, the words of this environment variable (split at spaces) run the
// program, as in "valgrind --error-exitcode=99"; unset, it runs directly.
inline constexpr char kRunUnderVariable[] = "DUSKRUN_RUN_UNDER";

// Runs program with arguments (argv[1] onwards, passed exactly, empty ones
// included) in workingDirectory. Stops it after timeoutSeconds.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, int timeoutSeconds);

// A path that the build system wrote (a Unix path) as this build's processes
// see it: unchanged natively, Z:\... under wine.
std::string HostPath(const std::string& buildPath);

// Sets the length of an existing file without writing its bytes (sparse where
// the file system allows), for files of 4 GiB. False on failure.
bool SetFileLength(const std::string& path, uint64_t length);

}  // namespace testsupport

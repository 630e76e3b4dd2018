/*
 * Runs a program through fork and exec with its output sent to a temporary file, which the parent
 * reads once the child has ended. Using a file instead of a pipe means that a talkative child
 * cannot block on a full pipe while the parent waits. The time limit is an alarm inside the child.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "testsupport/process_runner.h"

namespace testsupport {
namespace {

// Runs of spaces yield no empty words, and an unset variable yields none at all.
std::vector<std::string> RunUnderWords() {
  std::vector<std::string> words;
  const char* text = std::getenv(kRunUnderVariable);
  std::string word;
  for (const char* c = text ? text : ""; *c; ++c) {
    if (*c != ' ') {
      word += *c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, int timeoutSeconds) {
  ProcessResult result;
  char outputPath[] = "/tmp/duskrun-output-XXXXXX";
  const int output = mkstemp(outputPath);
  if (output < 0) return result;
  // A checking tool (valgrind and its options) may run the program: its words
  // go in front, split at spaces.
  std::vector<std::string> words = RunUnderWords();
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // argv points into the strings of words, so words must not change from here until exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    // A new session has no controlling terminal, and the alarm ends a run
    // that waits for a key anyway.
    setsid();
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    // The directory changes before exec, so a relative program path is looked up from
    // workingDirectory. _exit leaves the stdio buffers copied from the parent unflushed, which
    // would otherwise print twice.
    if (chdir(workingDirectory.c_str()) != 0) _exit(126);
    // A pending alarm survives exec. Its signal ends a program that does not handle it, WIFEXITED
    // is then false and finished stays false.
    alarm(static_cast<unsigned>(timeoutSeconds));
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(output);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.finished = true;
    result.exitStatus = static_cast<uint32_t>(WEXITSTATUS(status));
  }
  std::ifstream in(outputPath, std::ios::binary);
  result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::remove(outputPath);
  return result;
}

std::string HostPath(const std::string& buildPath) { return buildPath; }

bool SetFileLength(const std::string& path, uint64_t length) {
  return truncate(path.c_str(), static_cast<off_t>(length)) == 0;
}

}  // namespace testsupport

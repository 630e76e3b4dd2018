/*
 * Runs a program through CreateProcess with both output streams sent to one temporary file, which
 * is read back after the process has ended. The arguments are joined into a single command line,
 * so QuoteArgument must undo in advance what the child's runtime does when it splits them.
 * Failures to start are reported as text in the output, with finished left false.
 */
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "testsupport/process_runner.h"

namespace testsupport {
namespace {

// Quotes one argument so that the C runtime's command-line parser gives it
// back exactly, empty arguments included.
std::string QuoteArgument(const std::string& argument) {
  // Backslashes alone need no quoting, since the parser takes them literally unless a quote
  // follows.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, the backslashes are doubled and one more escapes the quote itself: one
    // backslash and a quote become three backslashes and a quote. Before other characters the held
    // backslashes go out unchanged.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Trailing backslashes are doubled because the closing quote follows them; a single one would
  // escape it and run this argument into the next.
  quoted.append(backslashes * 2, '\\');
  quoted.push_back('"');
  return quoted;
}

// The handle is marked inheritable because a child receives only such handles, even when
// CreateProcess is told to pass them on.
HANDLE InheritableFile(const char* path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops a carriage return only in front of a line feed; one standing alone, as in a progress
    // display, is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines.push_back(text[i]);
  }
  return lines;
}

// The system's text for an error code, without its line end.
std::string SystemMessage(DWORD code) {
  char text[512] = {};
  // Inserts are ignored because no arguments are supplied for placeholders such as %1 in system
  // texts. On failure the length is 0 and just the error number remains.
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      code, 0, text, sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message + " (error " + std::to_string(code) + ")\n";
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, int timeoutSeconds) {
  ProcessResult result;
  char tempDirectory[MAX_PATH];
  char outputPath[MAX_PATH];
  if (GetTempPathA(sizeof tempDirectory, tempDirectory) == 0 ||
      GetTempFileNameA(tempDirectory, "pmo", 0, outputPath) == 0) {
    result.output = "no temporary file for the output of " + program + ": " + SystemMessage(GetLastError());
    return result;
  }
  // GetTempFileNameA has already created the file to reserve its name, so CREATE_ALWAYS opens and
  // empties it.
  HANDLE output = InheritableFile(outputPath, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE input = InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);

  std::string commandLine = QuoteArgument(program);
  for (const std::string& argument : arguments) {
    commandLine += ' ';
    commandLine += QuoteArgument(argument);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  // No console at all: the program must not wait for a key. Under wine a start
  // fails now and then while other programs start beside it; one more attempt
  // after a pause tells that apart from a program that cannot start, whose
  // reason goes into the output.
  BOOL started = FALSE;
  DWORD startError = 0;
  for (int attempt = 0; attempt < 2 && !started; ++attempt) {
    if (attempt > 0) Sleep(1000);
    // The command line is passed as a writable buffer, as the parameter requires. TRUE lets the
    // child inherit the input and output handles.
    started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                             nullptr, workingDirectory.c_str(), &startup, &process);
    // Taken at once, because later system calls can replace the last error.
    if (!started) startError = GetLastError();
  }
  if (started) {
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000) == WAIT_OBJECT_0) {
      DWORD status = 0;
      result.finished = GetExitCodeProcess(process.hProcess, &status) != 0;
      result.exitStatus = status;
    } else {
      TerminateProcess(process.hProcess, 1);
      // TerminateProcess returns before the process is gone; this wait makes sure it has ended
      // before its output is read and the file deleted.
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(input);
  CloseHandle(output);
  std::ifstream in(outputPath, std::ios::binary);
  const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Closed first, since Windows does not delete a file that this stream still holds open.
  in.close();
  DeleteFileA(outputPath);
  result.output = WithoutCarriageReturns(raw);
  if (!started) result.output += "could not start " + program + ": " + SystemMessage(startError);
  return result;
}

std::string HostPath(const std::string& buildPath) {
  // Only paths from the Unix root are translated: /tmp/a becomes Z:\tmp\a, while relative or empty
  // paths and those with a drive letter pass unchanged.
  if (buildPath.empty() || buildPath[0] != '/') return buildPath;
  // wine shows the Unix root as drive Z:.
  std::string path = "Z:";
  path += buildPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool SetFileLength(const std::string& path, uint64_t length) {
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(length);
  // SetEndOfFile cuts or extends at the current position, so the pointer must be moved first. The
  // 64-bit offset allows lengths of 4 GiB and more.
  const bool done = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return done;
}

}  // namespace testsupport

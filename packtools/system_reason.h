// The system's reason beside what failed, for the messages of file calls
// made through C streams: "cannot write the new pack: No space left on
// device" says what the user must fix.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace packformat {

// "<what>: <the system's text for code>", or what alone when code is 0.
inline std::string WithSystemReason(const std::string& what, int code) {
  return code == 0 ? what : what + ": " + std::strerror(code);
}

// What failed when a read of `in` came short: the stream ended early, or the
// system's reason in errno.
inline std::string ReadFailure(const std::string& what, std::FILE* in) {
  return std::feof(in) != 0 ? what + ": the file ends early" : WithSystemReason(what, errno);
}

}  // namespace packformat

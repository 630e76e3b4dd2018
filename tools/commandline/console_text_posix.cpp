// POSIX: terminals take UTF-8 under a UTF-8 locale; the bytes go out as they are.
#include "tools/commandline/console_text.h"

namespace commandline {

bool WriteText(std::FILE* stream, std::string_view utf8) {
  return utf8.empty() || std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

}  // namespace commandline

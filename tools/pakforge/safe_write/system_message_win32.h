// The system's text for a Win32 error code, for pakforge's messages.
#pragma once

#include <string>

namespace pakforge {

// The system's message for code (GetLastError) as UTF-8, without the line end;
// "system error <code>" when the system has none.
std::string SystemMessage(unsigned long code);

}  // namespace pakforge

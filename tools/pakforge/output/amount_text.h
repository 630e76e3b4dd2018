// Amounts as a person reads them in pakforge's summaries: "1 file",
// "74 files", "52.4 MB".
#pragma once

#include <cstdint>
#include <string>

namespace pakforge {

// count and the noun in the number it takes: Counted(1, "file", "files") is
// "1 file", Counted(0, ...) "0 files".
std::string Counted(uint64_t count, const char* one, const char* many);

// A byte count: "512 bytes", then one decimal in KB, MB or GB (of 1024), as
// the Windows file manager shows sizes.
std::string SizeText(uint64_t bytes);

}  // namespace pakforge

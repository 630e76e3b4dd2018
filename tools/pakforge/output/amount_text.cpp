/*
 * Formats counts and sizes for messages; sizes under 1024 go through Counted, larger ones are
 * divided down to a unit.
 */
#include "tools/pakforge/output/amount_text.h"

#include <cstdio>

namespace pakforge {

std::string Counted(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string SizeText(uint64_t bytes) {
  if (bytes < 1024) return Counted(bytes, "byte", "bytes");
  const char* const units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  size_t unit = 0;
  // From 1023.95 on, one decimal would round to "1024.0", so the next unit is taken: 1048575 bytes
  // print as "1.0 MB", not "1024.0 KB". TB is the last unit, however large the value.
  while (value >= 1023.95 && unit + 1 < std::size(units)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

}  // namespace pakforge

/*
 * Judges a name by its text alone, counting folder depth piece by piece without touching the disk
 * or a mounted pack.
 */
#include "capi/pack_names.h"

#include <cstring>
#include <string_view>

namespace duskrun {

bool LeavesThePacks(const char* name) {
  const std::string_view text(name);
  if (text.empty()) return false;
  if (text[0] == '/' || text[0] == '\\' || text.find(':') != std::string_view::npos) return true;
  int depth = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    if (piece == "..") {
      // Tested at each step: "a/../../b" goes 1, 0, -1 and is refused, though it would end at 0.
      if (--depth < 0) return true;
    } else if (!piece.empty() && piece != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace duskrun

#include "packtools/path_kind.h"

namespace packformat {

const char* PathKindName(PathKind kind) {
  // In the order of the enumeration.
  static constexpr const char* kNames[] = {"missing", "folder", "regular file",
                                           "link",    "other",  "unreadable"};
  return kNames[static_cast<int>(kind)];
}

}  // namespace packformat

/*
 * Looks for a prepared answer first and asks forwardTo_ only when there is none.
 */
#include "packtools/path_kind_prepared.h"

namespace packformat {

PathKind PreparedPathKinds::KindOf(const std::filesystem::path& path) const {
  const auto found = prepared.find(path);
  return found != prepared.end() ? found->second : forwardTo_.KindOf(path);
}

}  // namespace packformat

// Walking a mounted pack: each entry's folder and, where the registry's known
// names spell it, its path inside the pack.
#pragma once

#include "capi/capi_objects.h"

namespace duskrun {

// Brings mount.parents and mount.paths up to date with the owner's known
// names. A path is given only when a known name, looked up from the pack's
// root component by component, leads to the entry: every folder on the way
// then has its name too. A CRC that merely matches is not taken for a name.
void RefreshEntryPaths(MountObject& mount);

}  // namespace duskrun

// The rule of a registry that serves packs only: a name must stay inside the
// mounted packs' tree, so it may be neither absolute nor climb above the root.
#pragma once

namespace duskrun {

// True for a name that begins with '/' or '\', holds a ':' (a drive or a
// device), or whose ".." steps climb above where the name starts.
bool LeavesThePacks(const char* name);

}  // namespace duskrun

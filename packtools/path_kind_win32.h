// The rule of the Win32 PathKinds, apart from the calls that read a path's
// attributes, so that its tests can give it junctions and links that wine
// cannot make.
#pragma once

#include <cstdint>

#include "packtools/path_kind.h"

namespace packformat {

// The kind of a path whose GetFileAttributesW answer is attributes and, when
// it has FILE_ATTRIBUTE_REPARSE_POINT, whose reparse tag is reparseTag. A
// reparse point whose tag is a name surrogate (junction, mount point, symbolic
// link) leads somewhere else and is kLink; other reparse points are the file or
// folder itself, its contents kept by a driver (cloud placeholders,
// deduplicated and compressed files), except a Unix socket, which is kOther.
PathKind KindFromAttributes(uint32_t attributes, uint32_t reparseTag);

}  // namespace packformat

// Short English texts for the File layer's codes, for hosts that report a
// failed open or mount to a person: "not opened, error 2002 (not found ...)".
#pragma once

#include <cstdint>

namespace filelayer {

// The meaning of a code kept in CZFile::error (cz_file.h); 0 is "no error".
// Codes the File layer never sets get a generic text.
const char* FileErrorText(int32_t code);

// The meaning of a MountError kept in PackRegistry::mountError (pack_mount.h).
// Codes outside MountError get a generic text.
const char* MountErrorText(int32_t code);

}  // namespace filelayer

// Names in UTF-8: packs and CZFile take Windows-1252 bytes, as the game does;
// a host that holds UTF-8 text converts its names here.
#pragma once

#include <cstdint>
#include <string>

#include <duskrun/filelayer/cz_file.h>

namespace filelayer {

// Puts the Windows-1252 bytes of a UTF-8 name into name. Returns 0, or
// kErrorNoName for a null name, or kErrorNameNotWindows1252 when the UTF-8 is
// malformed or holds a character (or a NUL) that Windows-1252 names lack.
int32_t Utf8Name(const char* utf8, std::string& name);

// CZFile::Open for a UTF-8 name, as a host opens names. A name that does not
// convert fails with kErrorNameNotWindows1252 in file.error, the file closed;
// a name that is a folder (Stat, pack_browse.h) fails with kErrorIsFolder.
int32_t OpenUtf8(CZFile& file, const char* utf8, int32_t openMode = kModeRead);

}  // namespace filelayer

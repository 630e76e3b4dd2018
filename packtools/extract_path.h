// Where extract may write an entry: names come from names files and packs,
// which are untrusted, so a name that would leave the target folder or name a
// device instead of a file is refused before anything is written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "packformat/pack_format.h"

namespace packformat {

// Whether path ('/'-separated, relative to the target folder, Windows-1252
// bytes) stays inside the folder and names an ordinary file on Windows and
// POSIX alike. Refused, with the reason: an empty path or component, '.',
// '..', an absolute path, a drive letter or any ':', a '\' left in a
// component, control characters and <>"|?*, a component ending in '.' or ' '
// (Windows drops those, so it would name another file), and the reserved
// Windows device names (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-9, LPT1-9)
// with or without an extension.
bool CheckExtractPath(std::string_view path, std::string& reason);

// The path extract gives an entry with no known name: unnamed/ and the
// numbered file stem pakmill gives the same entry ("0000001a"), with the
// extension of the entry's contents.
std::string UnnamedPath(uint32_t entryIndex, std::string_view extension);

// UnnamedPath of a file entry of pack, with the extension of its sniffed
// contents ("dat" when its data range passes the end of the pack). extract
// writes the entry there; update, numbered and diff name it so.
std::string UnnamedPathOf(std::span<const uint8_t> pack, const PackEntry& entry, uint32_t entryIndex);

// The folder UnnamedPath writes below ("unnamed").
inline constexpr std::string_view kUnnamedFolder = "unnamed";

// The entry index of a path as UnnamedPath spells it: "unnamed/", eight hex
// digits, '.', and an extension of one to four letters or digits (A-Z in any
// case, '\' or '/'); false for any other path.
bool ParseUnnamedPath(std::string_view path, uint32_t& entryIndex);

}  // namespace packformat

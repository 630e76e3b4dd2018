// What the commands that change packs share: the help lines of their common
// options, the options themselves, and the name operands they put in a pack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/safe_write/pack_rewrite.h"

// The options of every edit (string literals, so that each command's row
// joins them into its own options text).
#define PAKFORGE_EDIT_OPTIONS                                                           \
  "  --force    salvage a damaged pack: write what is sound and say what was dropped\n" \
  "  --wait     wait for another pakforge's lock on the pack instead of failing\n"      \
  "  --dry-run  say what would change, write nothing\n"

// The files of a tree that build, add and update leave out.
#define PAKFORGE_EXCLUDE_OPTION                                                                        \
  "  --exclude <pattern>|@<file>  leave out the files a pattern (or each line of the file) matches;\n" \
  "                               give it again for more; Thumbs.db, desktop.ini, .DS_Store, *~ and\n" \
  "                               the temporary files of a stopped pakforge are always left out\n"

namespace pakforge {

// --force, --wait and --dry-run as the rewrite takes them.
RewriteOptions EditOptionsOf(const Invocation& invocation);

// A name operand (UTF-8) as the Windows-1252 bytes it is hashed as; false with
// a message naming it when Windows-1252 cannot hold it.
bool PackNameFromUtf8(const std::string& utf8, std::string& name, std::string& error);

// The same for the name of a new entry, which must also be a name Windows
// allows for a file (packformat::WhatWindowsRefusesIn): the players extract it.
bool NewEntryNameFromUtf8(const std::string& utf8, std::string& name, std::string& error);

// The name (operand 1, as Windows-1252) and the contents of the file
// (operand 2) that replace and add put into the pack; kExitSuccess, or the
// status of the message printed.
int ReadNameAndFile(const Invocation& invocation, std::string& name, std::vector<uint8_t>& contents);

}  // namespace pakforge

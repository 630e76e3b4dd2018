/*
 * Turns flags into rewrite options and UTF-8 operands into Windows-1252 names; the name checks
 * leave their message in error, while the name-and-file reader reports it and returns an exit
 * status.
 */
#include "tools/pakforge/commands/edit_options.h"

#include "packformat/name_encoding.h"
#include "packtools/pack_writer.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"

namespace pakforge {

RewriteOptions EditOptionsOf(const Invocation& invocation) {
  return {.force = invocation.Has("--force"),
          .wait = invocation.Has("--wait"),
          .dryRun = invocation.Has("--dry-run")};
}

bool PackNameFromUtf8(const std::string& utf8, std::string& name, std::string& error) {
  // For example, é becomes the single byte 0xE9, while a Cyrillic letter has no byte and fails.
  if (packformat::Utf8ToWindows1252(utf8, name)) return true;
  error = "name '" + utf8 + "' cannot be written in Windows-1252, the encoding of names in packs";
  return false;
}

bool NewEntryNameFromUtf8(const std::string& utf8, std::string& name, std::string& error) {
  if (!PackNameFromUtf8(utf8, name, error)) return false;
  // Checks the converted bytes, so a refused name is already in the output: go by the result.
  if (const std::string refused = packformat::WhatWindowsRefusesIn(name); !refused.empty()) {
    error = "name '" + utf8 + "' holds " + refused + ", which Windows does not allow in file names";
    return false;
  }
  return true;
}

int ReadNameAndFile(const Invocation& invocation, std::string& name, std::vector<uint8_t>& contents) {
  std::string error;
  // Needs three operands; a name that fails leaves the file unread.
  if (!PackNameFromUtf8(invocation.operands[1], name, error) ||
      !packformat::ReadFileBytes(PathFromUtf8(invocation.operands[2]), contents, error)) {
    return Fail(error);
  }
  return kExitSuccess;
}

}  // namespace pakforge

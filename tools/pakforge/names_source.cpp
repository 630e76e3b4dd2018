/*
 * Moves names between text outside a pack and the Windows-1252 form used inside. Reading takes
 * either a directory, whose listed paths are used, or a UTF-8 list that is converted line by line;
 * writing turns recovered paths back into UTF-8 lines.
 */
#include "tools/pakforge/names_source.h"

#include <cstdint>
#include <string_view>
#include <system_error>

#include "packformat/name_encoding.h"
#include "packformat/pack_listing.h"
#include "packformat/pack_writer.h"
#include "tools/pakforge/command_table.h"

namespace pakforge {

bool ReadNameSource(const std::filesystem::path& source, std::vector<std::string>& paths,
                    std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(source, ec)) {
    std::vector<packformat::PackItem> items;
    if (!packformat::ListTree(source, items, error)) return false;
    // Paths are appended, so whatever the caller already had in paths stays.
    for (packformat::PackItem& item : items) paths.push_back(std::move(item.path));
    return true;
  }
  std::vector<uint8_t> text;
  if (!packformat::ReadFileBytes(source, text, error)) return false;
  std::string_view lines(reinterpret_cast<const char*>(text.data()), text.size());
  // A byte order mark would otherwise become part of the first name and change its hash.
  if (lines.starts_with("\xEF\xBB\xBF")) lines.remove_prefix(3);
  for (const std::string& line : packformat::ParseNameList(lines)) {
    std::string name;
    // One name that does not convert fails the whole list; the names before it are already in
    // paths by then.
    if (!packformat::Utf8ToWindows1252(line, name)) {
      error = PathToUtf8(source) + ": name '" + line + "' cannot be written in Windows-1252";
      return false;
    }
    while (name.starts_with('/')) name.erase(0, 1);
    paths.push_back(std::move(name));
  }
  return true;
}

std::string NamesFileText(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) {
    // Entries without a name leave no blank line, so line numbers do not match entry indices: "",
    // "a", "", "b" gives two lines.
    if (path.empty()) continue;
    text += packformat::Windows1252ToUtf8(path);
    text += '\n';
  }
  return text;
}

}  // namespace pakforge

/*
 * Reads paths from a folder on disk or from a names file, and turns paths back into the text of
 * such a file. Names are Windows-1252 inside the program and UTF-8 in the text written.
 */
#include "tools/pakforge/names/names_source.h"

#include <cstdint>
#include <system_error>

#include "packformat/name_encoding.h"
#include "packtools/names_file.h"
#include "packtools/pack_writer.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"

namespace pakforge {

bool ReadNameSource(const std::filesystem::path& source, std::vector<std::string>& paths,
                    std::string& error) {
  std::error_code ec;
  // With ec a missing path gives false instead of an exception, so it falls through to
  // ReadFileBytes, whose failure is returned.
  if (std::filesystem::is_directory(source, ec)) {
    std::vector<packformat::PackItem> items;
    if (!packformat::ListTree(source, items, error)) return false;
    for (packformat::PackItem& item : items) paths.push_back(std::move(item.path));
    return true;
  }
  std::vector<uint8_t> bytes;
  if (!packformat::ReadFileBytes(source, bytes, error)) return false;
  if (!packformat::DecodeNamesFile(bytes, paths, error)) {
    error = PathToUtf8(source) + ": " + error;
    return false;
  }
  return true;
}

std::string NamesFileText(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) {
    // An empty path stands for an unknown name and would only leave a blank line.
    if (path.empty()) continue;
    text += packformat::Windows1252ToUtf8(path);
    text += '\n';
  }
  return text;
}

}  // namespace pakforge

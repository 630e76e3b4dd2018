/*
 * Compares one file on disk with one pack entry, cheapest test first: length, then decoding, then
 * the bytes. The return value says whether the file could be read and same holds the answer, so a
 * difference is a true return with same false.
 */
#include "tools/pakforge/content/tree_file_compare.h"

#include <algorithm>
#include <fstream>

#include "tools/pakforge/content/entry_contents.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"

namespace pakforge {

namespace fs = std::filesystem;

bool TreeFileMatchesEntry(const fs::path& source, std::span<const uint8_t> pack,
                          const packformat::PackEntry& entry, std::vector<uint8_t>& decoded,
                          uint64_t& fileSize, bool& same, std::string& error) {
  same = false;
  std::error_code ec;
  fileSize = fs::file_size(source, ec);
  if (ec) {
    error = PathToUtf8(source) + ": " + ec.message();
    return false;
  }
  std::span<const uint8_t> contents;
  if (fileSize != entry.unpackedSize || !EntryContents(pack, entry, decoded, contents)) return true;
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    error = PathToUtf8(source) + ": cannot be opened";
    return false;
  }
  constexpr size_t kPiece = size_t{1} << 20;
  // An empty entry gives an empty buffer and no pass of the loop, so an empty file matches it.
  std::vector<char> piece(std::min(kPiece, contents.size()));
  for (size_t at = 0; at < contents.size();) {
    const size_t length = std::min(piece.size(), contents.size() - at);
    in.read(piece.data(), static_cast<std::streamsize>(length));
    // A file cut short since its size was taken ends here, as an error and not as a difference.
    if (static_cast<size_t>(in.gcount()) != length) {
      error = PathToUtf8(source) + ": cannot read all " + std::to_string(fileSize) + " bytes";
      return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(piece.data());
    if (!std::equal(bytes, bytes + length, contents.begin() + static_cast<std::ptrdiff_t>(at))) return true;
    at += length;
  }
  same = true;
  return true;
}

}  // namespace pakforge

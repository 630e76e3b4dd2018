/*
 * Decides which relative paths extract may write to, and converts between an entry's index and its
 * placeholder path. CheckExtractPath cuts a path at each '/' and puts the components through
 * CheckComponent, stopping at the first refusal with its reason. UnnamedPathOf sniffs an entry's
 * stored bytes for an extension and lets UnnamedPath spell the path; ParseUnnamedPath reads the
 * index back from such a spelling. The checks work on the text alone and do not touch the file
 * system.
 */
#include "packtools/extract_path.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cinttypes>
#include <cstddef>
#include <cstdio>

#include "packformat/checksums.h"
#include "packformat/pack_tree.h"
#include "packtools/content_kind.h"

namespace packformat {
namespace {

constexpr std::array<std::string_view, 6> kDeviceNames = {"con", "prn", "aux", "nul", "conin$", "conout$"};

bool IsReservedDeviceName(std::string_view component) {
  // The device is reserved whatever follows its first '.', and Windows ignores
  // trailing spaces before it.
  std::string stem = LowerAscii(component.substr(0, component.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const std::string_view device : kDeviceNames) {
    if (stem == device) return true;
  }
  // The length test comes first, so stem[3] exists. It also lets "lpt10" pass, and "com0" passes
  // because '0' lies below the range.
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' &&
         stem[3] <= '9';
}

bool CheckComponent(std::string_view component, std::string& reason) {
  if (component.empty()) {
    reason = "empty name component";
    return false;
  }
  if (component == "." || component == "..") {
    reason = "'" + std::string(component) + "' climbs out of the target folder";
    return false;
  }
  for (const char c : component) {
    if (c == ':') {
      reason = "drive letter or ':' in a name";
      return false;
    }
    // The cast matters where char is signed: 0xE9 would be negative there and count as a control
    // byte, refusing Windows-1252 letters.
    if (static_cast<uint8_t>(c) < 0x20 || std::string_view("\\<>\"|?*").find(c) != std::string_view::npos) {
      reason = "character not allowed in a file name";
      return false;
    }
  }
  if (component.back() == '.' || component.back() == ' ') {
    reason = "name ends in '.' or ' '";
    return false;
  }
  if (IsReservedDeviceName(component)) {
    reason = "reserved Windows device name '" + std::string(component) + "'";
    return false;
  }
  return true;
}

}  // namespace

bool CheckExtractPath(std::string_view path, std::string& reason) {
  if (path.empty()) {
    reason = "empty name";
    return false;
  }
  if (path.front() == '/') {
    reason = "absolute path";
    return false;
  }
  // A trailing '/' leaves an empty rest: "a/" checks "a", then "", which is refused as an empty
  // component.
  while (true) {
    const size_t separator = path.find('/');
    if (!CheckComponent(path.substr(0, separator), reason)) return false;
    if (separator == std::string_view::npos) return true;
    path.remove_prefix(separator + 1);
  }
}

std::string UnnamedPath(uint32_t entryIndex, std::string_view extension) {
  char stem[16];
  std::snprintf(stem, sizeof stem, "%08" PRIx32, entryIndex);
  return "unnamed/" + std::string(stem) + "." + std::string(extension);
}

std::string UnnamedPathOf(std::span<const uint8_t> pack, const PackEntry& entry, uint32_t entryIndex) {
  const uint32_t stored = IsCompressed(entry) ? entry.storedSize : entry.unpackedSize;
  // The range is checked before subspan, whose behaviour is undefined past the end of the pack.
  if (!DataRangeInside(entry, stored, pack.size())) return UnnamedPath(entryIndex, "dat");
  const std::span<const uint8_t> bytes = pack.subspan(entry.dataOffset, stored);
  return UnnamedPath(
      entryIndex, ContentKindExtension(SniffContent(bytes.first(std::min<size_t>(bytes.size(), kSniffLength)),
                                                    IsCompressed(entry))));
}

bool ParseUnnamedPath(std::string_view path, uint32_t& entryIndex) {
  constexpr size_t kDigits = 8;
  const size_t stem = kUnnamedFolder.size() + 1;
  // The folder with its separator takes 8 characters and the digits 8 more, so lengths 18 to 21
  // pass. This check also keeps the indexing below inside the path.
  if (path.size() < stem + kDigits + 2 || path.size() > stem + kDigits + 5) return false;
  for (size_t i = 0; i < kUnnamedFolder.size(); ++i) {
    if (LowerAsciiLetter(path[i]) != kUnnamedFolder[i]) return false;
  }
  if ((path[stem - 1] != '/' && path[stem - 1] != '\\') || path[stem + kDigits] != '.') return false;
  const auto isAlnum = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  if (!std::all_of(path.begin() + static_cast<std::ptrdiff_t>(stem + kDigits + 1), path.end(), isAlnum))
    return false;
  uint32_t value = 0;
  const char* first = path.data() + stem;
  const auto [end, status] = std::from_chars(first, first + kDigits, value, 16);
  // from_chars stops at the first character that is no hex digit: "0000001g" succeeds after seven
  // digits, and only the end pointer shows it. A leading '+' fails through the status.
  if (status != std::errc{} || end != first + kDigits) return false;
  entryIndex = value;
  return true;
}

}  // namespace packformat

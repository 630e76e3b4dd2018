/*
 * Writes the dialog's lists as text and strips a stored listing down to lines that can be compared
 * with it.
 */
#include "launcher/dialog_listing.h"

#include <cstdio>
#include <sstream>

namespace launcher {

std::string FormatListing(const std::vector<ListedAdapter>& adapters) {
  std::string text;
  for (const ListedAdapter& adapter : adapters) {
    text += "adapter " + std::to_string(adapter.item.data) + "\n";
    for (const ListedResolution& resolution : adapter.resolutions) {
      char code[16];
      // "0x", eight digits and the final NUL take 11 of the 16 bytes.
      std::snprintf(code, sizeof code, "0x%08X", resolution.item.data);
      text += resolution.item.text + " " + code;
      for (const ListedItem& depth : resolution.depths)
        text += " " + depth.text + "=" + std::to_string(depth.data);
      text += "\n";
    }
  }
  return text;
}

std::string ListingWithoutComments(const std::string& text) {
  std::istringstream lines(text);
  std::string result;
  for (std::string line; std::getline(lines, line);) {
    // Drops the CR of a CRLF file first, so that its blank lines count as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    result += line + "\n";
  }
  return result;
}

}  // namespace launcher

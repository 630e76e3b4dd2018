// The dialog's lists written out as text: each adapter item, each resolution
// item of it, and the depth items each resolution offers. The native test and
// the driver of the real dialog under wine write the same form, so one
// expected file checks both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

struct ListedItem {
  std::string text;    // item text
  std::uint32_t data;  // item data
};

struct ListedResolution {
  ListedItem item;
  std::vector<ListedItem> depths;  // depth items while this resolution is selected
};

struct ListedAdapter {
  ListedItem item;
  std::vector<ListedResolution> resolutions;  // resolution items while this adapter is selected
};

// "adapter <data>" per adapter (names vary by machine and are left out), then
// "<text> 0x<data as 8 hex digits> <depth text>=<data>..." per resolution.
std::string FormatListing(const std::vector<ListedAdapter>& adapters);

// The lines of a listing file without '#' comments and blank lines.
std::string ListingWithoutComments(const std::string& text);

}  // namespace launcher

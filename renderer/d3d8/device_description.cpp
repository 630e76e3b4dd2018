/*
 * Turns raw format numbers, device types and behaviour flags into bit counts, kind tags, display
 * text and a sort order. The lookups scan small constant tables and the functions keep no state
 * between calls, so they can be used in any order. The kind tag and the bit count are inputs to
 * the text, while the sort compares the description's fields and never the text.
 */
#include "renderer/d3d8/device_description.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "renderer/d3d8/direct3d8.h"

namespace engine {
namespace {

struct FormatBits {
  u32 format;
  i32 bits;
};

// Display and depth-stencil formats share one table.
constexpr FormatBits kBitsOfFormat[] = {
    {d3d::kFormatA8R8G8B8, 32}, {d3d::kFormatX8R8G8B8, 32},    {d3d::kFormatD32, 32},
    {d3d::kFormatD24S8, 24},    {d3d::kFormatD24X8, 24},       {d3d::kFormatD24X4S4, 24},
    {d3d::kFormatR5G6B5, 16},   {d3d::kFormatD16Lockable, 16}, {d3d::kFormatD16, 16},
    {d3d::kFormatX1R5G5B5, 15}, {d3d::kFormatD15S1, 15},
};

constexpr FormatBits kStencilBitsOfFormat[] = {
    {d3d::kFormatD15S1, 1},
    {d3d::kFormatD24S8, 8},
    {d3d::kFormatD24X4S4, 4},
};

// Linear search; a format without a row gives 0, which is also how a format without stencil is
// reported.
i32 LookUpBits(const FormatBits* begin, const FormatBits* end, u32 format) {
  const FormatBits* found =
      std::find_if(begin, end, [format](const FormatBits& row) { return row.format == format; });
  return found == end ? 0 : found->bits;
}

struct KindTag {
  u32 requiredFlags;             // every one of these must be set
  std::string_view hardwareTag;  // tag of the hardware device type
};

// Tried in order; every other device type is the reference rasterizer.
constexpr KindTag kKindTags[] = {
    {d3d::kHardwareVertexProcessing | d3d::kPureDevice, " [Pure TnL HAL]"},
    {d3d::kHardwareVertexProcessing, " [TnL HAL]"},
    {d3d::kMixedVertexProcessing, " [Mix HAL]"},
    {d3d::kSoftwareVertexProcessing, " [HAL sw vp]"},
};
constexpr std::string_view kReferenceTag = " [REF]";
constexpr std::string_view kWindowedSuffix = " - Windowed";

}  // namespace

i32 BitsOfFormat(u32 format) {
  return LookUpBits(std::begin(kBitsOfFormat), std::end(kBitsOfFormat), format);
}

i32 StencilBitsOfFormat(u32 format) {
  return LookUpBits(std::begin(kStencilBitsOfFormat), std::end(kStencilBitsOfFormat), format);
}

// The flags must match a row even for the reference device; only then does the device type choose
// between the row's tag and " [REF]".
std::string_view DeviceKindTag(u32 deviceType, u32 behaviourFlags) {
  for (const KindTag& row : kKindTags) {
    if ((behaviourFlags & row.requiredFlags) == row.requiredFlags) {
      return deviceType == d3d::kDeviceHardware ? row.hardwareTag : kReferenceTag;
    }
  }
  return {};
}

void ComposeDescriptionText(std::string_view adapterName, std::string_view tag, bool windowed, u32 width,
                            u32 height, i32 bitsPerPixel, char (&text)[kDescriptionTextSize]) {
  // Large enough for any values: three ints of at most 11 characters, five fixed characters and
  // the terminator need 39 bytes.
  char modeSuffix[48];
  std::string_view suffix = kWindowedSuffix;
  if (!windowed) {
    const int length = std::snprintf(modeSuffix, sizeof modeSuffix, " - %ix%ix%i", static_cast<int>(width),
                                     static_cast<int>(height), static_cast<int>(bitsPerPixel));
    suffix = std::string_view(modeSuffix, static_cast<std::size_t>(length));
  }
  // The tag and the suffix are short and fixed in length: only the name yields.
  const std::size_t room = kDescriptionTextSize - 1 - tag.size() - suffix.size();
  // The subtraction above is unsigned, so tag and suffix together must leave space for the
  // terminator. " [TnL HAL]" and " - 1280x1024x32" take 10 + 15 characters, leaving the name the
  // text size minus 26.
  const std::size_t nameLength = std::min(adapterName.size(), room);
  char* out = text;
  out = std::copy_n(adapterName.data(), nameLength, out);
  out = std::copy(tag.begin(), tag.end(), out);
  out = std::copy(suffix.begin(), suffix.end(), out);
  *out = '\0';
}

// A strict order: equal keys give false both ways. Bit depth is not a key, so 640x480x16 and
// 640x480x32 tie.
bool DescriptionComesAfter(const DeviceDescription& p, const DeviceDescription& q) {
  if (p.adapter != q.adapter) return p.adapter > q.adapter;
  if (p.deviceType != q.deviceType) {
    return p.deviceType == d3d::kDeviceReference && q.deviceType == d3d::kDeviceHardware;
  }
  const bool pFullScreen = p.fullScreen != 0;
  const bool qFullScreen = q.fullScreen != 0;
  if (pFullScreen != qFullScreen) return pFullScreen;
  if (p.width != q.width) return p.width > q.width;
  return p.height > q.height;
}

// Tied descriptions end up where the exchanges leave them, so another sorting algorithm could
// change the listed order.
void SortDescriptions(DescriptionList& descriptions) { descriptions.ExchangeSort(DescriptionComesAfter); }

}  // namespace engine

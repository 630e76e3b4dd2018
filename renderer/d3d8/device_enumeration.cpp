/*
 * Turns what Direct3D reports about adapters, modes and device types into a sorted list of device
 * descriptions. EnumerateDevices empties the list, lets CollectDeviceDescriptions append to it and
 * sorts the result. For each mode the collector filters by size and repetition, then for each
 * device type asks whether it runs in the format, picks vertex processing and looks for a
 * depth-stencil format. A combination that fails one of these checks is dropped silently, so an
 * empty list is a normal outcome.
 */
#include "renderer/d3d8/device_enumeration.h"

#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "renderer/d3d8/d3d8_renderer.h"
#include "renderer/d3d8/device_description.h"

namespace engine {
namespace {

struct DepthStencilCandidate {
  u32 format;
  i32 depthBits;
  i32 stencilBits;  // a candidate without stencil is tried only when no stencil is asked for
};

// The order is the preference, as the first candidate to pass wins. A device offering both D24X8
// and D16 gets D16 when 16 bits are asked for; deeper formats come up only if the earlier ones
// fail.
constexpr DepthStencilCandidate kDepthStencilCandidates[] = {
    {d3d::kFormatD16, 16, 0},   {d3d::kFormatD15S1, 15, 1},   {d3d::kFormatD24X8, 24, 0},
    {d3d::kFormatD24S8, 24, 8}, {d3d::kFormatD24X4S4, 24, 4}, {d3d::kFormatD32, 32, 0},
};

// Asking for no stencil still admits formats that have one. With limits 16 and 1, D16 fails for
// lack of stencil and D15S1 for its 15 depth bits, so D24S8 is the first to pass.
bool CandidateMeetsLimits(const DepthStencilCandidate& candidate, i32 minDepthBits, i32 minStencilBits) {
  if (minDepthBits > candidate.depthBits) return false;
  return candidate.stencilBits == 0 ? minStencilBits == 0 : minStencilBits <= candidate.stencilBits;
}

struct DeviceTypeCaps {
  u32 deviceType;
  DeviceCaps caps;
};

// A full-screen mode already described: (adapter, width, height, format).
using ModeKey = std::tuple<u32, u32, u32, u32>;

// CheckDeviceType's arguments: (device type, display format, windowed). Its
// answer does not depend on the mode's size, and under wine each call costs
// ~20 ms, so one enumeration asks once per combination.
using DeviceTypeCheckKey = std::tuple<u32, u32, bool>;

// The length is bounded because a name may fill the array without a terminator. The view points
// into identifier, which must outlive it.
std::string_view AdapterName(const AdapterIdentifier& identifier) {
  return {identifier.description, strnlen(identifier.description, kAdapterDescriptionSize)};
}

}  // namespace

u32 ChooseVertexProcessing(const DeviceCaps& caps, u32 options) {
  if ((caps.devCaps & d3d::kDevCapsHardwareTransformAndLight) == 0) return d3d::kSoftwareVertexProcessing;
  // A plain unsigned comparison works because the major version sits above the minor one:
  // 0xFFFE0101 passes and 0 does not.
  if ((options & kHardwareVertexShaderRule) != 0 && caps.vertexShaderVersion < d3d::kVertexShaderVersion1_0) {
    return d3d::kSoftwareVertexProcessing;
  }
  return d3d::kHardwareVertexProcessing;
}

u32 ChooseDepthStencilFormat(Direct3D8& direct3d, u32 adapter, u32 deviceType, u32 adapterFormat,
                             i32 minDepthBits, i32 minStencilBits) {
  for (const DepthStencilCandidate& candidate : kDepthStencilCandidates) {
    if (!CandidateMeetsLimits(candidate, minDepthBits, minStencilBits)) continue;
    if (!Succeeded(direct3d.CheckDeviceFormat(adapter, deviceType, adapterFormat, d3d::kUsageDepthStencil,
                                              d3d::kResourceSurface, candidate.format))) {
      continue;
    }
    // A format the device can create may still not pair with the render target, in which case the
    // search moves on. The adapter format is passed twice because the back buffer is taken to have
    // the display's format.
    if (Succeeded(direct3d.CheckDepthStencilMatch(adapter, deviceType, adapterFormat, adapterFormat,
                                                  candidate.format))) {
      return candidate.format;
    }
  }
  return d3d::kFormatUnknown;
}

void CollectDeviceDescriptions(Direct3D8& direct3d, const EnumerationLimits& limits,
                               DescriptionList& descriptions) {
  // Shared by all adapters, which is possible because the key includes the adapter number.
  std::set<ModeKey> describedModes;
  const u32 adapterCount = direct3d.GetAdapterCount();
  for (u32 adapter = 0; adapter < adapterCount; ++adapter) {
    // Made anew for each adapter, because its key has no adapter number and answers must not carry
    // over.
    std::map<DeviceTypeCheckKey, bool> deviceTypeRuns;
    auto deviceTypeRunsIn = [&](u32 deviceType, u32 format, bool windowed) {
      const DeviceTypeCheckKey key{deviceType, format, windowed};
      const auto known = deviceTypeRuns.find(key);
      if (known != deviceTypeRuns.end()) return known->second;
      const bool runs = Succeeded(direct3d.CheckDeviceType(adapter, deviceType, format, format, windowed));
      // Refusals are remembered as well, so an unsupported format is also asked about only once.
      deviceTypeRuns.emplace(key, runs);
      return runs;
    };
    // Results of these queries are not examined: a failure leaves zeros, so a
    // device type whose caps cannot be read counts as having none.
    AdapterIdentifier identifier{};
    direct3d.GetAdapterIdentifier(adapter, d3d::kEnumNoWhqlLevel, &identifier);
    DeviceTypeCaps deviceTypes[] = {{d3d::kDeviceHardware, {}}, {d3d::kDeviceReference, {}}};
    for (DeviceTypeCaps& type : deviceTypes) direct3d.GetDeviceCaps(adapter, type.deviceType, &type.caps);

    // Positions 0 .. modeCount - 1 are full-screen modes; position modeCount is the desktop.
    const u32 modeCount = direct3d.GetAdapterModeCount(adapter);
    // The 64-bit counter lets the loop end even if modeCount were the largest u32, and the
    // inclusive bound still visits the desktop when there are no full-screen modes.
    for (u64 position = 0; position <= modeCount; ++position) {
      const bool windowed = position == modeCount;
      DisplayMode mode{};
      if (windowed) {
        direct3d.GetAdapterDisplayMode(adapter, &mode);
      } else {
        direct3d.EnumAdapterModes(adapter, static_cast<u32>(position), &mode);
      }
      // A negative minimum turns into a huge unsigned number: -1 becomes 4294967295 and
      // practically every mode is left out.
      if (mode.width < static_cast<u32>(limits.minWidth) ||
          mode.height < static_cast<u32>(limits.minHeight)) {
        continue;
      }
      // Modes that differ only in refresh rate: the first one stands for all.
      const ModeKey key{adapter, mode.width, mode.height, mode.format};
      // Checked before the device types are tried, so the first occurrence of a mode can be
      // described for both of them. The desktop is exempt, otherwise it would vanish whenever its
      // size and format match a full-screen mode.
      if (!windowed && describedModes.count(key) != 0) continue;

      for (const DeviceTypeCaps& type : deviceTypes) {
        if (!deviceTypeRunsIn(type.deviceType, mode.format, windowed)) continue;
        if (windowed && (type.caps.caps2 & d3d::kCaps2CanRenderWindowed) == 0) continue;
        const u32 behaviourFlags = ChooseVertexProcessing(type.caps, limits.options);
        const u32 depthStencilFormat = ChooseDepthStencilFormat(
            direct3d, adapter, type.deviceType, mode.format, limits.minDepthBits, limits.minStencilBits);
        if (depthStencilFormat == d3d::kFormatUnknown) continue;

        auto* description = new DeviceDescription{};
        description->width = mode.width;
        description->height = mode.height;
        description->bitsPerPixel = BitsOfFormat(mode.format);
        description->fullScreen = windowed ? 0 : 1;
        description->adapter = adapter;
        description->deviceType = type.deviceType;
        description->behaviourFlags = behaviourFlags;
        description->displayFormat = mode.format;
        description->depthStencilFormat = depthStencilFormat;
        ComposeDescriptionText(AdapterName(identifier), DeviceKindTag(type.deviceType, behaviourFlags),
                               windowed, mode.width, mode.height, description->bitsPerPixel,
                               description->text);
        descriptions.Append(description);
        // Recorded only after a description was made, so a mode that gave none does not block a
        // later one with the same key.
        if (!windowed) describedModes.insert(key);
      }
    }
  }
}

i32 D3D8Renderer::EnumerateDevices(i32 minWidth, i32 minHeight, i32 minDepthBits, i32 minStencilBits,
                                   u32 options) {
  if (direct3d == nullptr)
    return Renderer::EnumerateDevices(minWidth, minHeight, minDepthBits, minStencilBits, options);
  enumOptions = options;
  // Collecting only appends, so without this a second call would list every configuration twice.
  descriptions.DeleteAll();
  CollectDeviceDescriptions(*direct3d, {minWidth, minHeight, minDepthBits, minStencilBits, options},
                            descriptions);
  // Needed because the collector visits the desktop last, while the list is to show an adapter's
  // windowed entry ahead of the full-screen ones of the same device type.
  SortDescriptions(descriptions);
  return 1;
}

}  // namespace engine

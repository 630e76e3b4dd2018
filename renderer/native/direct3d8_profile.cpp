/*
 * Answers Direct3D 8 capability queries by looking them up in a machine profile that has already
 * been filled in. The library owns the profile and every object it creates; the objects read the
 * profile through a reference, so none may be used after the library is gone. A query goes from an
 * adapter index to its entry and, where needed, to the device of the asked type. Queries returning
 * an HResult give kInvalidCall when that lookup fails, and kNotAvailable when the device exists
 * but lacks the support.
 */
#include "renderer/native/direct3d8_profile.h"

#include <algorithm>
#include <cstring>

namespace engine {

class ProfileDirect3D8 final : public Direct3D8 {
 public:
  explicit ProfileDirect3D8(const MachineProfile& profile) : profile_(profile) {}

  // Only counts, because the library's unique_ptr owns the object and still reads its counters
  // later. From the initial count of 1, the first call returns 0; a second adds to extraReleases_
  // and returns 0 again instead of wrapping to 2^32 − 1.
  std::uint32_t Release() override {
    if (references_ == 0) {
      ++extraReleases_;
      return 0;
    }
    return --references_;
  }

  std::uint32_t GetAdapterCount() override { return static_cast<std::uint32_t>(profile_.adapters.size()); }

  HResult GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t, AdapterIdentifier* identifier) override {
    const ProfileAdapter* found = Adapter(adapter);
    if (found == nullptr || identifier == nullptr) return d3d::kInvalidCall;
    // Clearing the whole field and copying at most its size less one byte keeps a terminating zero
    // even when the name is longer than the field.
    std::memset(identifier->description, 0, sizeof identifier->description);
    std::memcpy(identifier->description, found->name.data(),
                std::min(found->name.size(), sizeof identifier->description - 1));
    return d3d::kOk;
  }

  HResult GetDeviceCaps(std::uint32_t adapter, std::uint32_t deviceType, DeviceCaps* caps) override {
    const ProfileDevice* device = Device(adapter, deviceType);
    if (device == nullptr || caps == nullptr) return d3d::kInvalidCall;
    *caps = device->caps;
    return d3d::kOk;
  }

  std::uint32_t GetAdapterModeCount(std::uint32_t adapter) override {
    const ProfileAdapter* found = Adapter(adapter);
    return found == nullptr ? 0 : static_cast<std::uint32_t>(found->modes.size());
  }

  HResult EnumAdapterModes(std::uint32_t adapter, std::uint32_t index, DisplayMode* mode) override {
    const ProfileAdapter* found = Adapter(adapter);
    if (found == nullptr || mode == nullptr || index >= found->modes.size()) return d3d::kInvalidCall;
    *mode = found->modes[index];
    return d3d::kOk;
  }

  HResult GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* mode) override {
    const ProfileAdapter* found = Adapter(adapter);
    if (found == nullptr || mode == nullptr) return d3d::kInvalidCall;
    *mode = found->desktop;
    return d3d::kOk;
  }

  HResult CheckDeviceType(std::uint32_t adapter, std::uint32_t deviceType, std::uint32_t displayFormat,
                          std::uint32_t backBufferFormat, std::int32_t windowed) override {
    const ProfileDevice* device = Device(adapter, deviceType);
    if (device == nullptr) return d3d::kInvalidCall;
    // Differing formats are refused before the display list is read, even when both are listed
    // there.
    if (backBufferFormat != displayFormat) return d3d::kNotAvailable;
    // One format may have separate entries for windowed and full screen, so the search continues
    // past an entry that lacks the asked mode.
    for (const DisplaySupport& display : device->displays) {
      if (display.format == displayFormat && (windowed ? display.windowed : display.fullScreen))
        return d3d::kOk;
    }
    return d3d::kNotAvailable;
  }

  HResult CheckDeviceFormat(std::uint32_t adapter, std::uint32_t deviceType, std::uint32_t,
                            std::uint32_t usage, std::uint32_t resourceType,
                            std::uint32_t checkFormat) override {
    const ProfileDevice* device = Device(adapter, deviceType);
    if (device == nullptr) return d3d::kInvalidCall;
    if (usage != d3d::kUsageDepthStencil || resourceType != d3d::kResourceSurface) return d3d::kNotAvailable;
    // Formats in formatCheckOnly pass here but fail CheckDepthStencilMatch, which reads
    // depthStencilFormats alone; a caller that skips the second check would accept them.
    const bool listed =
        Contains(device->depthStencilFormats, checkFormat) || Contains(device->formatCheckOnly, checkFormat);
    return listed ? d3d::kOk : d3d::kNotAvailable;
  }

  HResult CheckDepthStencilMatch(std::uint32_t adapter, std::uint32_t deviceType, std::uint32_t,
                                 std::uint32_t, std::uint32_t depthStencilFormat) override {
    const ProfileDevice* device = Device(adapter, deviceType);
    if (device == nullptr) return d3d::kInvalidCall;
    return Contains(device->depthStencilFormats, depthStencilFormat) ? d3d::kOk : d3d::kNotAvailable;
  }

  // A profile describes what a machine offers, not a device to draw on.
  HResult CreateDevice(std::uint32_t, std::uint32_t, void*, std::uint32_t, PresentParameters*,
                       Direct3DDevice8**) override {
    return d3d::kNotAvailable;
  }

  bool released() const { return references_ == 0; }
  int extraReleases() const { return extraReleases_; }

 private:
  static bool Contains(const std::vector<std::uint32_t>& formats, std::uint32_t format) {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
  }

  const ProfileAdapter* Adapter(std::uint32_t adapter) const {
    return adapter < profile_.adapters.size() ? &profile_.adapters[adapter] : nullptr;
  }

  // When an adapter lists the same device type twice, the first entry answers.
  const ProfileDevice* Device(std::uint32_t adapter, std::uint32_t deviceType) const {
    const ProfileAdapter* found = Adapter(adapter);
    if (found == nullptr) return nullptr;
    for (const ProfileDevice& device : found->devices) {
      if (device.deviceType == deviceType) return &device;
    }
    return nullptr;
  }

  const MachineProfile& profile_;
  std::uint32_t references_ = 1;
  int extraReleases_ = 0;
};

ProfileDirect3D8Library::ProfileDirect3D8Library(MachineProfile profile) : profile_(std::move(profile)) {}

// Defined here because the header only declares ProfileDirect3D8, and destroying the unique_ptr
// elements needs the complete type.
ProfileDirect3D8Library::~ProfileDirect3D8Library() = default;

Direct3D8* ProfileDirect3D8Library::Direct3DCreate8(std::uint32_t sdkVersion) {
  if (!available_ || sdkVersion != d3d::kSdkVersion) return nullptr;
  // Growing the vector moves the unique_ptrs, not the objects, so pointers handed out earlier stay
  // valid.
  objects_.push_back(std::make_unique<ProfileDirect3D8>(profile_));
  return objects_.back().get();
}

int ProfileDirect3D8Library::releasedCount() const {
  return static_cast<int>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& object) { return object->released(); }));
}

int ProfileDirect3D8Library::extraReleaseCount() const {
  int total = 0;
  for (const auto& object : objects_) total += object->extraReleases();
  return total;
}

}  // namespace engine

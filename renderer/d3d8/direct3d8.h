// The renderer's view of Direct3D 8: the codes its logic reads and writes, and
// the Direct3D object's operations that it calls. The codes carry Direct3D 8's
// own numbers so that values pass to and from the platform unchanged; the real
// implementation (direct3d8_windows.cpp) checks them against the SDK header.
#pragma once

#include <cstdint>

namespace engine {

class Direct3DDevice8;
struct PresentParameters;

using HResult = std::int32_t;
inline bool Succeeded(HResult result) { return result >= 0; }

namespace d3d {

inline constexpr HResult kOk = 0;
inline constexpr HResult kNotAvailable = static_cast<HResult>(0x8876086Au);
inline constexpr HResult kInvalidCall = static_cast<HResult>(0x8876086Cu);

inline constexpr std::uint32_t kSdkVersion = 220;
inline constexpr std::uint32_t kEnumNoWhqlLevel = 2;  // adapter identifier without the slow driver check

// Display, back-buffer and depth-stencil formats.
inline constexpr std::uint32_t kFormatUnknown = 0;
inline constexpr std::uint32_t kFormatR8G8B8 = 20;
inline constexpr std::uint32_t kFormatA8R8G8B8 = 21;
inline constexpr std::uint32_t kFormatX8R8G8B8 = 22;
inline constexpr std::uint32_t kFormatR5G6B5 = 23;
inline constexpr std::uint32_t kFormatX1R5G5B5 = 24;
inline constexpr std::uint32_t kFormatA1R5G5B5 = 25;
inline constexpr std::uint32_t kFormatD16Lockable = 70;
inline constexpr std::uint32_t kFormatD32 = 71;
inline constexpr std::uint32_t kFormatD15S1 = 73;
inline constexpr std::uint32_t kFormatD24S8 = 75;
inline constexpr std::uint32_t kFormatD24X8 = 77;
inline constexpr std::uint32_t kFormatD24X4S4 = 79;
inline constexpr std::uint32_t kFormatD16 = 80;

// Device types.
inline constexpr std::uint32_t kDeviceHardware = 1;
inline constexpr std::uint32_t kDeviceReference = 2;

// Behaviour flags of device creation.
inline constexpr std::uint32_t kPureDevice = 0x10;
inline constexpr std::uint32_t kSoftwareVertexProcessing = 0x20;
inline constexpr std::uint32_t kHardwareVertexProcessing = 0x40;
inline constexpr std::uint32_t kMixedVertexProcessing = 0x80;

// Capability bits and versions.
inline constexpr std::uint32_t kCaps2CanRenderWindowed = 0x80000;
inline constexpr std::uint32_t kDevCapsHardwareTransformAndLight = 0x10000;
inline constexpr std::uint32_t kVertexShaderVersion1_0 = 0xFFFE0100;

// Resource checks.
inline constexpr std::uint32_t kUsageDepthStencil = 0x2;
inline constexpr std::uint32_t kResourceSurface = 1;

}  // namespace d3d

inline constexpr std::uint32_t kAdapterDescriptionSize = 512;

struct AdapterIdentifier {
  char description[kAdapterDescriptionSize];  // the adapter's name; not always NUL-terminated
};

// The capability words the renderer reads.
struct DeviceCaps {
  std::uint32_t caps2;                // kCaps2CanRenderWindowed and others
  std::uint32_t devCaps;              // kDevCapsHardwareTransformAndLight and others
  std::uint32_t vertexShaderVersion;  // 0xFFFE0000 | major << 8 | minor
};

struct DisplayMode {
  std::uint32_t width;        // pixels
  std::uint32_t height;       // pixels
  std::uint32_t refreshRate;  // Hz, 0 for the adapter's default
  std::uint32_t format;       // display format code
};

// The Direct3D object. Reference-counted: whoever receives one from
// Direct3D8Library::Direct3DCreate8 holds one reference and gives it back with
// Release. Failures are negative results; the out records are then undefined.
class Direct3D8 {
 public:
  // Drops one reference; the object is gone when the returned count is 0.
  virtual std::uint32_t Release() = 0;
  // Number of display adapters.
  virtual std::uint32_t GetAdapterCount() = 0;
  // The adapter's name into identifier; flags kEnumNoWhqlLevel or 0.
  virtual HResult GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                       AdapterIdentifier* identifier) = 0;
  // The capability words of one device type of the adapter.
  virtual HResult GetDeviceCaps(std::uint32_t adapter, std::uint32_t deviceType, DeviceCaps* caps) = 0;
  // Number of full-screen display modes of the adapter.
  virtual std::uint32_t GetAdapterModeCount(std::uint32_t adapter) = 0;
  // Full-screen mode number index of the adapter (0 .. GetAdapterModeCount - 1).
  virtual HResult EnumAdapterModes(std::uint32_t adapter, std::uint32_t index, DisplayMode* mode) = 0;
  // The adapter's current desktop mode.
  virtual HResult GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* mode) = 0;
  // Whether the device type can run in this display and back-buffer format, windowed or not.
  virtual HResult CheckDeviceType(std::uint32_t adapter, std::uint32_t deviceType,
                                  std::uint32_t displayFormat, std::uint32_t backBufferFormat,
                                  std::int32_t windowed) = 0;
  // Whether a resource of the format can be created with the usage, on this adapter format.
  virtual HResult CheckDeviceFormat(std::uint32_t adapter, std::uint32_t deviceType,
                                    std::uint32_t adapterFormat, std::uint32_t usage,
                                    std::uint32_t resourceType, std::uint32_t checkFormat) = 0;
  // Whether the depth-stencil format can be used with the render-target format.
  virtual HResult CheckDepthStencilMatch(std::uint32_t adapter, std::uint32_t deviceType,
                                         std::uint32_t adapterFormat, std::uint32_t renderTargetFormat,
                                         std::uint32_t depthStencilFormat) = 0;
  // Creates the device for focusWindow into *device (one reference for the
  // caller); parameters may be adjusted by the system, as Direct3D does.
  virtual HResult CreateDevice(std::uint32_t adapter, std::uint32_t deviceType, void* focusWindow,
                               std::uint32_t behaviourFlags, PresentParameters* parameters,
                               Direct3DDevice8** device) = 0;

 protected:
  ~Direct3D8() = default;
};

// Where Direct3D objects come from: Direct3DCreate8 of d3d8.dll, or prepared data.
class Direct3D8Library {
 public:
  virtual ~Direct3D8Library() = default;
  // A new Direct3D object holding one reference, or none when Direct3D 8 is
  // missing or refuses the SDK version.
  virtual Direct3D8* Direct3DCreate8(std::uint32_t sdkVersion) = 0;
};

// The library of the running system: d3d8.dll on Windows; elsewhere the
// machine profile named by the environment variable DUSKRUN_MACHINE_PROFILE,
// or none (every Direct3DCreate8 then returns none).
Direct3D8Library& SystemDirect3D8Library();

}  // namespace engine

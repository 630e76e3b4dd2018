// Direct3D 8 of the running Windows system. d3d8.dll is loaded at run time:
// the 64-bit toolchain has no import library for it, and a machine without it
// must still run the launcher (Direct3DCreate8 then gives none).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// windows.h first: d3d8.h relies on its types.
#include <d3d8.h>

#include <cstring>

#include "renderer/d3d8/direct3d8.h"
#include "renderer/d3d8/direct3d8_device.h"
#include "renderer/windows/direct3d8_device_windows.h"

namespace engine {
namespace {

// The wrapper below hands the engine's numbers to the system by plain cast and copies the system's
// back, with no translation table. That works only while both sides use equal values, so a
// constant that drifts stops the build here instead of sending a wrong number to Direct3D.
static_assert(d3d::kSdkVersion == D3D_SDK_VERSION);
static_assert(d3d::kEnumNoWhqlLevel == D3DENUM_NO_WHQL_LEVEL);
static_assert(d3d::kNotAvailable == D3DERR_NOTAVAILABLE && d3d::kInvalidCall == D3DERR_INVALIDCALL);
static_assert(d3d::kFormatR8G8B8 == D3DFMT_R8G8B8 && d3d::kFormatA8R8G8B8 == D3DFMT_A8R8G8B8 &&
              d3d::kFormatX8R8G8B8 == D3DFMT_X8R8G8B8 && d3d::kFormatR5G6B5 == D3DFMT_R5G6B5 &&
              d3d::kFormatX1R5G5B5 == D3DFMT_X1R5G5B5 && d3d::kFormatA1R5G5B5 == D3DFMT_A1R5G5B5);
static_assert(d3d::kFormatD16Lockable == D3DFMT_D16_LOCKABLE && d3d::kFormatD32 == D3DFMT_D32 &&
              d3d::kFormatD15S1 == D3DFMT_D15S1 && d3d::kFormatD24S8 == D3DFMT_D24S8 &&
              d3d::kFormatD24X8 == D3DFMT_D24X8 && d3d::kFormatD24X4S4 == D3DFMT_D24X4S4 &&
              d3d::kFormatD16 == D3DFMT_D16);
static_assert(d3d::kDeviceHardware == D3DDEVTYPE_HAL && d3d::kDeviceReference == D3DDEVTYPE_REF);
static_assert(d3d::kPureDevice == D3DCREATE_PUREDEVICE &&
              d3d::kSoftwareVertexProcessing == D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
              d3d::kHardwareVertexProcessing == D3DCREATE_HARDWARE_VERTEXPROCESSING &&
              d3d::kMixedVertexProcessing == D3DCREATE_MIXED_VERTEXPROCESSING);
static_assert(d3d::kCaps2CanRenderWindowed == D3DCAPS2_CANRENDERWINDOWED &&
              d3d::kDevCapsHardwareTransformAndLight == D3DDEVCAPS_HWTRANSFORMANDLIGHT &&
              d3d::kVertexShaderVersion1_0 == D3DVS_VERSION(1, 0));
static_assert(d3d::kUsageDepthStencil == D3DUSAGE_DEPTHSTENCIL && d3d::kResourceSurface == D3DRTYPE_SURFACE);
// GetAdapterIdentifier copies the description as one block of bytes, which needs the engine's size
// to equal the length of the system's Description array.
static_assert(kAdapterDescriptionSize == MAX_DEVICE_IDENTIFIER_STRING);

// Nothing is range-checked here or in Format: an unknown number goes through as it is, and the
// HRESULT of the system call is what reports it.
D3DDEVTYPE DeviceType(std::uint32_t deviceType) { return static_cast<D3DDEVTYPE>(deviceType); }
D3DFORMAT Format(std::uint32_t format) { return static_cast<D3DFORMAT>(format); }

// The format is kept as a bare number, so it can later go back through Format() unchanged.
void CopyMode(const D3DDISPLAYMODE& from, DisplayMode* to) {
  to->width = from.Width;
  to->height = from.Height;
  to->refreshRate = from.RefreshRate;
  to->format = static_cast<std::uint32_t>(from.Format);
}

// Holds one reference to the system's object and gives it back on Release.
class WindowsDirect3D8 final : public Direct3D8 {
 public:
  // Takes over the caller's reference without an AddRef, so the caller must not release the object
  // itself afterwards.
  explicit WindowsDirect3D8(IDirect3D8* object) : object_(object) {}

  // The wrapper dies whatever count comes back, so it takes exactly one Release and no call after
  // it. The count can still be above zero, for example while a device created from the object
  // lives, because a device holds its own reference to it.
  std::uint32_t Release() override {
    const ULONG left = object_->Release();
    delete this;
    return left;
  }

  std::uint32_t GetAdapterCount() override { return object_->GetAdapterCount(); }

  HResult GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                               AdapterIdentifier* identifier) override {
    // The copy below runs on failure too. Zeroing first means that a failing call which writes
    // nothing yields an empty description, not stack garbage; the result tells the two cases
    // apart.
    D3DADAPTER_IDENTIFIER8 system{};
    const HRESULT result = object_->GetAdapterIdentifier(adapter, flags, &system);
    std::memcpy(identifier->description, system.Description, sizeof identifier->description);
    return result;
  }

  HResult GetDeviceCaps(std::uint32_t adapter, std::uint32_t deviceType, DeviceCaps* caps) override {
    // Three fields are passed on. If the call fails without writing, they are zero, which reads as
    // a device with no capability bits and no vertex shaders.
    D3DCAPS8 system{};
    const HRESULT result = object_->GetDeviceCaps(adapter, DeviceType(deviceType), &system);
    caps->caps2 = system.Caps2;
    caps->devCaps = system.DevCaps;
    caps->vertexShaderVersion = system.VertexShaderVersion;
    return result;
  }

  std::uint32_t GetAdapterModeCount(std::uint32_t adapter) override {
    return object_->GetAdapterModeCount(adapter);
  }

  HResult EnumAdapterModes(std::uint32_t adapter, std::uint32_t index, DisplayMode* mode) override {
    // Valid indices run from 0 to GetAdapterModeCount() - 1 for the same adapter. The caller's
    // mode is overwritten even when the call fails, so the result has to be looked at before the
    // mode is used.
    D3DDISPLAYMODE system{};
    const HRESULT result = object_->EnumAdapterModes(adapter, index, &system);
    CopyMode(system, mode);
    return result;
  }

  HResult GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* mode) override {
    D3DDISPLAYMODE system{};
    const HRESULT result = object_->GetAdapterDisplayMode(adapter, &system);
    CopyMode(system, mode);
    return result;
  }

  HResult CheckDeviceType(std::uint32_t adapter, std::uint32_t deviceType, std::uint32_t displayFormat,
                          std::uint32_t backBufferFormat, std::int32_t windowed) override {
    return object_->CheckDeviceType(adapter, DeviceType(deviceType), Format(displayFormat),
                                    Format(backBufferFormat), windowed);
  }

  HResult CheckDeviceFormat(std::uint32_t adapter, std::uint32_t deviceType, std::uint32_t adapterFormat,
                            std::uint32_t usage, std::uint32_t resourceType,
                            std::uint32_t checkFormat) override {
    // usage and resourceType give the question its meaning: kUsageDepthStencil with
    // kResourceSurface asks whether checkFormat can serve as a depth buffer while the adapter is
    // in adapterFormat.
    return object_->CheckDeviceFormat(adapter, DeviceType(deviceType), Format(adapterFormat), usage,
                                      static_cast<D3DRESOURCETYPE>(resourceType), Format(checkFormat));
  }

  HResult CheckDepthStencilMatch(std::uint32_t adapter, std::uint32_t deviceType, std::uint32_t adapterFormat,
                                 std::uint32_t renderTargetFormat,
                                 std::uint32_t depthStencilFormat) override {
    // A depth format that passes CheckDeviceFormat may still not work beside a given render
    // target, so the pair needs this separate question.
    return object_->CheckDepthStencilMatch(adapter, DeviceType(deviceType), Format(adapterFormat),
                                           Format(renderTargetFormat), Format(depthStencilFormat));
  }

  HResult CreateDevice(std::uint32_t adapter, std::uint32_t deviceType, void* focusWindow,
                       std::uint32_t behaviourFlags, PresentParameters* parameters,
                       Direct3DDevice8** device) override {
    // The raw interface is passed, not this wrapper, because the system's CreateDevice is a method
    // of that interface.
    return CreateSystemDevice(object_, adapter, deviceType, focusWindow, behaviourFlags, parameters, device);
  }

 private:
  // Private, so that Release is the one way to end the object; a local variable or a delete from
  // outside does not compile.
  ~WindowsDirect3D8() = default;
  IDirect3D8* object_;
};

class WindowsDirect3D8Library final : public Direct3D8Library {
 public:
  // A non-null result is a new wrapper that the caller must Release. Null covers three cases
  // alike: no d3d8.dll, no such entry point in it, or a system that refused sdkVersion.
  Direct3D8* Direct3DCreate8(std::uint32_t sdkVersion) override {
    using CreateFunction = IDirect3D8*(WINAPI*)(UINT);
    // The module stays loaded for the life of the process: objects from it may
    // be released as late as static destruction.
    if (module_ == nullptr) module_ = LoadLibraryA("d3d8.dll");
    // A failed load leaves module_ null, so the next call tries again.
    if (module_ == nullptr) return nullptr;
    const FARPROC entry = GetProcAddress(module_, "Direct3DCreate8");
    if (entry == nullptr) return nullptr;
    // The step through void (*)() is the form GCC's -Wcast-function-type accepts between unrelated
    // function types. WINAPI in CreateFunction must stay, since on 32-bit x86 a wrong calling
    // convention would upset the stack.
    const auto create = reinterpret_cast<CreateFunction>(reinterpret_cast<void (*)()>(entry));
    IDirect3D8* object = create(sdkVersion);
    return object == nullptr ? nullptr : new WindowsDirect3D8(object);
  }

 private:
  HMODULE module_ = nullptr;
};

}  // namespace

Direct3D8Library& SystemDirect3D8Library() {
  // Built on the first call and shared by later ones. Building it does not touch d3d8.dll; the
  // first Direct3DCreate8 does.
  static WindowsDirect3D8Library library;
  return library;
}

}  // namespace engine

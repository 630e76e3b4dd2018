// The device seam over the system's Direct3D 8. Each wrapper stands for one
// reference to the system object; Release gives it back and deletes the
// wrapper. Objects handed back to the device are always wrappers made here.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// windows.h first: d3d8.h relies on its types.
#include <d3d8.h>

#include <cstddef>

#include "renderer/d3d8/direct3d8_device.h"
#include "renderer/windows/direct3d8_device_windows.h"

namespace engine {
namespace {

// Result codes and enum values cross the seam as plain numbers, cast or passed on without
// translation. A constant that differs from the system header's must therefore stop the build
// here. These two come back unchanged from TestCooperativeLevel and Reset.
static_assert(d3d::kDeviceLost == D3DERR_DEVICELOST && d3d::kDeviceNotReset == D3DERR_DEVICENOTRESET);
// SetRenderState casts these numbers straight to D3DRENDERSTATETYPE, so a wrong one would set some
// other state without any error from the compiler.
static_assert(d3d::kRsZEnable == D3DRS_ZENABLE && d3d::kRsFillMode == D3DRS_FILLMODE &&
              d3d::kRsZWriteEnable == D3DRS_ZWRITEENABLE &&
              d3d::kRsAlphaTestEnable == D3DRS_ALPHATESTENABLE && d3d::kRsSrcBlend == D3DRS_SRCBLEND &&
              d3d::kRsDestBlend == D3DRS_DESTBLEND && d3d::kRsCullMode == D3DRS_CULLMODE &&
              d3d::kRsAlphaRef == D3DRS_ALPHAREF && d3d::kRsAlphaFunc == D3DRS_ALPHAFUNC &&
              d3d::kRsDitherEnable == D3DRS_DITHERENABLE &&
              d3d::kRsAlphaBlendEnable == D3DRS_ALPHABLENDENABLE && d3d::kRsFogEnable == D3DRS_FOGENABLE &&
              d3d::kRsSpecularEnable == D3DRS_SPECULARENABLE && d3d::kRsFogColor == D3DRS_FOGCOLOR &&
              d3d::kRsFogTableMode == D3DRS_FOGTABLEMODE && d3d::kRsFogStart == D3DRS_FOGSTART &&
              d3d::kRsFogEnd == D3DRS_FOGEND && d3d::kRsFogDensity == D3DRS_FOGDENSITY &&
              d3d::kRsEdgeAntialias == D3DRS_EDGEANTIALIAS &&
              d3d::kRsRangeFogEnable == D3DRS_RANGEFOGENABLE &&
              d3d::kRsTextureFactor == D3DRS_TEXTUREFACTOR && d3d::kRsLighting == D3DRS_LIGHTING &&
              d3d::kRsAmbient == D3DRS_AMBIENT && d3d::kRsFogVertexMode == D3DRS_FOGVERTEXMODE &&
              d3d::kRsColorVertex == D3DRS_COLORVERTEX && d3d::kRsLocalViewer == D3DRS_LOCALVIEWER &&
              d3d::kRsDiffuseMaterialSource == D3DRS_DIFFUSEMATERIALSOURCE &&
              d3d::kRsSpecularMaterialSource == D3DRS_SPECULARMATERIALSOURCE &&
              d3d::kRsAmbientMaterialSource == D3DRS_AMBIENTMATERIALSOURCE &&
              d3d::kRsEmissiveMaterialSource == D3DRS_EMISSIVEMATERIALSOURCE &&
              d3d::kRsBlendOp == D3DRS_BLENDOP);
// SetTextureStageState takes the kTss numbers as its type and the operations, arguments and
// filters as its value. The value is a bare DWORD in Direct3D, so only these checks tie it to the
// right enum.
static_assert(d3d::kTssAlphaOp == D3DTSS_ALPHAOP && d3d::kTssAlphaArg1 == D3DTSS_ALPHAARG1 &&
              d3d::kTssAlphaArg2 == D3DTSS_ALPHAARG2 && d3d::kTssMagFilter == D3DTSS_MAGFILTER &&
              d3d::kTssMinFilter == D3DTSS_MINFILTER && d3d::kTssMipFilter == D3DTSS_MIPFILTER &&
              d3d::kTopSelectArg1 == D3DTOP_SELECTARG1 && d3d::kTopModulate == D3DTOP_MODULATE &&
              d3d::kTaDiffuse == D3DTA_DIFFUSE && d3d::kTaTexture == D3DTA_TEXTURE &&
              d3d::kTaTFactor == D3DTA_TFACTOR && d3d::kTexFilterNone == D3DTEXF_NONE &&
              d3d::kTexFilterPoint == D3DTEXF_POINT && d3d::kTexFilterLinear == D3DTEXF_LINEAR);
// Values written through SetRenderState, which takes every one as an untyped number. A new
// constant of this kind needs its own check here.
static_assert(d3d::kBlendOne == D3DBLEND_ONE && d3d::kBlendInvSrcColor == D3DBLEND_INVSRCCOLOR &&
              d3d::kBlendSrcAlpha == D3DBLEND_SRCALPHA && d3d::kBlendInvSrcAlpha == D3DBLEND_INVSRCALPHA &&
              d3d::kBlendOpAdd == D3DBLENDOP_ADD && d3d::kBlendOpRevSubtract == D3DBLENDOP_REVSUBTRACT &&
              d3d::kCmpGreater == D3DCMP_GREATER && d3d::kCullNone == D3DCULL_NONE &&
              d3d::kCullClockwise == D3DCULL_CW && d3d::kCullCounterClockwise == D3DCULL_CCW &&
              d3d::kFillPoint == D3DFILL_POINT && d3d::kFillWireframe == D3DFILL_WIREFRAME &&
              d3d::kFillSolid == D3DFILL_SOLID && d3d::kFogNone == D3DFOG_NONE &&
              d3d::kFogExp == D3DFOG_EXP && d3d::kFogExp2 == D3DFOG_EXP2 &&
              d3d::kFogLinear == D3DFOG_LINEAR && d3d::kMaterialSourceMaterial == D3DMCS_MATERIAL &&
              d3d::kMaterialSourceColor1 == D3DMCS_COLOR1 && d3d::kZBufferTrue == D3DZB_TRUE);
// D3DTS_WORLD is a macro for world matrix 0, which is 256, and doesn't follow on from the view and
// projection numbers.
static_assert(d3d::kTransformView == D3DTS_VIEW && d3d::kTransformProjection == D3DTS_PROJECTION &&
              d3d::kTransformWorld == D3DTS_WORLD);
// Several of these are bits that callers join with |, so each must match on its own for a combined
// value to mean the same on both sides.
static_assert(d3d::kClearTarget == D3DCLEAR_TARGET && d3d::kClearZBuffer == D3DCLEAR_ZBUFFER &&
              d3d::kClearStencil == D3DCLEAR_STENCIL && d3d::kLockReadOnly == D3DLOCK_READONLY &&
              d3d::kLockNoSysLock == D3DLOCK_NOSYSLOCK && d3d::kLockDiscard == D3DLOCK_DISCARD &&
              d3d::kUsageRenderTarget == D3DUSAGE_RENDERTARGET &&
              d3d::kUsageWriteOnly == D3DUSAGE_WRITEONLY && d3d::kUsageDoNotClip == D3DUSAGE_DONOTCLIP &&
              d3d::kUsageDynamic == D3DUSAGE_DYNAMIC && d3d::kPoolDefault == D3DPOOL_DEFAULT &&
              d3d::kPoolSystemMemory == D3DPOOL_SYSTEMMEM && d3d::kFvfXyz == D3DFVF_XYZ &&
              d3d::kFvfXyzRhw == D3DFVF_XYZRHW && d3d::kFvfDiffuse == D3DFVF_DIFFUSE &&
              d3d::kFvfTex1 == D3DFVF_TEX1 && d3d::kPrimitiveLineStrip == D3DPT_LINESTRIP &&
              d3d::kPrimitiveTriangleList == D3DPT_TRIANGLELIST &&
              d3d::kBackBufferMono == D3DBACKBUFFER_TYPE_MONO &&
              d3d::kMultiSampleNone == D3DMULTISAMPLE_NONE &&
              d3d::kSwapEffectDiscard == D3DSWAPEFFECT_DISCARD);

// The seam's records must be laid out as Direct3D's, since they pass by pointer.
static_assert(sizeof(Matrix4) == sizeof(D3DMATRIX));
// Size and the place of the last field are compared. Swapping two earlier fields of equal size
// would leave both the same, so keep Direct3D's field order when editing the record.
static_assert(sizeof(DeviceViewport) == sizeof(D3DVIEWPORT8) &&
              offsetof(DeviceViewport, MaxZ) == offsetof(D3DVIEWPORT8, MaxZ));
// Four colours of four floats come before Power, which puts it at byte 64 of 68. The order of the
// colours isn't compared, so keep it as in D3DMATERIAL8.
static_assert(sizeof(DeviceMaterial) == sizeof(D3DMATERIAL8) &&
              offsetof(DeviceMaterial, Power) == offsetof(D3DMATERIAL8, Power));

// Copies field by field, with casts for the enums and the window handle, so this record needs no
// matching layout. The copy goes one way: whatever Direct3D writes into its structure during Reset
// or CreateDevice stays in the local copy and the caller's record keeps its values.
D3DPRESENT_PARAMETERS SystemParameters(const PresentParameters& from) {
  D3DPRESENT_PARAMETERS to{};
  to.BackBufferWidth = from.BackBufferWidth;
  to.BackBufferHeight = from.BackBufferHeight;
  to.BackBufferFormat = static_cast<D3DFORMAT>(from.BackBufferFormat);
  to.BackBufferCount = from.BackBufferCount;
  to.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(from.MultiSampleType);
  to.SwapEffect = static_cast<D3DSWAPEFFECT>(from.SwapEffect);
  to.hDeviceWindow = static_cast<HWND>(from.hDeviceWindow);
  to.Windowed = from.Windowed;
  to.EnableAutoDepthStencil = from.EnableAutoDepthStencil;
  to.AutoDepthStencilFormat = static_cast<D3DFORMAT>(from.AutoDepthStencilFormat);
  to.Flags = from.Flags;
  to.FullScreen_RefreshRateInHz = from.FullScreen_RefreshRateInHz;
  to.FullScreen_PresentationInterval = from.FullScreen_PresentationInterval;
  return to;
}

// One reference to a system object of type System behind the seam's Interface.
template <typename Interface, typename System>
class Wrapper : public Interface {
 public:
  // Takes over the reference that the creating call returned; there is no AddRef, so the caller
  // must not release the system object as well.
  explicit Wrapper(System* object) : object_(object) {}
  // The count is saved before the wrapper deletes itself, and no member may be touched after that.
  // The wrapper is gone after one call even when the result isn't 0, for example when the device
  // still holds a bound texture, so callers must not use the count to decide whether the pointer
  // is still good.
  u32 Release() override {
    const ULONG left = object_->Release();
    delete this;
    return left;
  }
  // Lends the pointer without adding a reference; it is good only while something else keeps the
  // object alive.
  System* system() const { return object_; }

 protected:
  // Protected, so code holding a Wrapper pointer has to go through Release. Virtual, so that the
  // delete there runs the derived class's destructor.
  virtual ~Wrapper() = default;
  System* object_;
};

// Vertex and index buffers have the same Lock and Unlock signatures, so one template serves both.
// The base depends on the template parameters, hence this-> before object_.
template <typename Interface, typename System>
class BufferWrapper final : public Wrapper<Interface, System> {
 public:
  using Wrapper<Interface, System>::Wrapper;
  // On failure *data is left as it was, so callers must check the result before using it. The
  // pointer is good until Unlock.
  HResult Lock(u32 offset, u32 size, unsigned char** data, u32 flags) override {
    BYTE* bytes = nullptr;
    const HRESULT result = this->object_->Lock(offset, size, &bytes, flags);
    if (SUCCEEDED(result)) *data = bytes;
    return result;
  }
  HResult Unlock() override { return this->object_->Unlock(); }
};

using WindowsVertexBuffer = BufferWrapper<Direct3DVertexBuffer8, IDirect3DVertexBuffer8>;
using WindowsIndexBuffer = BufferWrapper<Direct3DIndexBuffer8, IDirect3DIndexBuffer8>;

class WindowsTexture final : public Wrapper<Direct3DTexture8, IDirect3DTexture8> {
 public:
  using Wrapper::Wrapper;
  // The null rectangle locks the whole level. Rows are Pitch bytes apart, which may be more than
  // width times pixel size, so step by Pitch. On failure *locked is left untouched.
  HResult LockRect(u32 level, LockedRect* locked, u32 flags) override {
    D3DLOCKED_RECT system{};
    const HRESULT result = object_->LockRect(level, &system, nullptr, flags);
    if (SUCCEEDED(result)) *locked = LockedRect{system.Pitch, system.pBits};
    return result;
  }
  HResult UnlockRect(u32 level) override { return object_->UnlockRect(level); }
};

class WindowsSurface final : public Wrapper<Direct3DSurface8, IDirect3DSurface8> {
 public:
  using Wrapper::Wrapper;
  // Works as the texture's LockRect does, but a surface is a single image and takes no level.
  HResult LockRect(LockedRect* locked, u32 flags) override {
    D3DLOCKED_RECT system{};
    const HRESULT result = object_->LockRect(&system, nullptr, flags);
    if (SUCCEEDED(result)) *locked = LockedRect{system.Pitch, system.pBits};
    return result;
  }
  HResult UnlockRect() override { return object_->UnlockRect(); }
};

// The system object behind one of our wrappers, or none.
template <typename Wrapped, typename Interface>
auto* SystemOf(Interface* object) {
  // Null passes through as null, which lets callers unbind a texture or a stream. The cast is
  // unchecked: Wrapped must be the very class that made the object, and an object from another
  // implementation of the seam would be undefined behaviour.
  return object == nullptr ? nullptr : static_cast<Wrapped*>(object)->system();
}

// Stores a new wrapper for a created system object when the call succeeded.
template <typename Wrapped, typename Interface, typename System>
HResult Wrap(HRESULT result, System* object, Interface** out) {
  // On failure *out keeps its old value. Callers start their system pointer at null, so the second
  // test keeps a wrapper from ever standing for no object.
  if (SUCCEEDED(result) && object != nullptr) *out = new Wrapped(object);
  return result;
}

// Each method turns seam arguments into system ones, calls the device and returns its result code
// as it is. Arguments that are objects go through SystemOf, and newly obtained objects come back
// through Wrap.
class WindowsDevice final : public Wrapper<Direct3DDevice8, IDirect3DDevice8> {
 public:
  using Wrapper::Wrapper;

  HResult TestCooperativeLevel() override { return object_->TestCooperativeLevel(); }
  // Direct3D 8 refuses a reset while resources in the default pool are alive. Nothing here keeps
  // track of them, so the caller must release those wrappers first.
  HResult Reset(PresentParameters* parameters) override {
    D3DPRESENT_PARAMETERS system = SystemParameters(*parameters);
    return object_->Reset(&system);
  }
  // The four nulls mean the whole back buffer, the whole client area, the window given at creation
  // or reset, and no dirty region.
  HResult Present() override { return object_->Present(nullptr, nullptr, nullptr, nullptr); }
  HResult Clear(u32 flags, u32 colour, f32 z, u32 stencil) override {
    // No rectangles are given, so the whole viewport is cleared rather than the whole target.
    return object_->Clear(0, nullptr, flags, colour, z, stencil);
  }
  HResult BeginScene() override { return object_->BeginScene(); }
  HResult EndScene() override { return object_->EndScene(); }
  // The cast relies on the layout checks above, as do those for matrices and materials.
  HResult SetViewport(const DeviceViewport* viewport) override {
    return object_->SetViewport(reinterpret_cast<const D3DVIEWPORT8*>(viewport));
  }
  HResult SetTransform(u32 state, const Matrix4* matrix) override {
    return object_->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(state),
                                 reinterpret_cast<const D3DMATRIX*>(matrix));
  }
  // Direct3D writes straight into the caller's matrix.
  HResult GetTransform(u32 state, Matrix4* matrix) override {
    return object_->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(state),
                                 reinterpret_cast<D3DMATRIX*>(matrix));
  }
  HResult SetMaterial(const DeviceMaterial* material) override {
    return object_->SetMaterial(reinterpret_cast<const D3DMATERIAL8*>(material));
  }
  // States that hold a float, such as the fog start, must arrive as the float's bits: 1.0f is
  // 0x3F800000.
  HResult SetRenderState(u32 state, u32 value) override {
    return object_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
  }
  HResult SetTextureStageState(u32 stage, u32 type, u32 value) override {
    return object_->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), value);
  }
  // A null texture clears the stage. The device keeps its own reference to a bound texture, so
  // releasing the wrapper doesn't unbind it.
  HResult SetTexture(u32 stage, Direct3DBaseTexture8* texture) override {
    // Every base texture handed out here is a WindowsTexture.
    IDirect3DTexture8* system = SystemOf<WindowsTexture>(static_cast<Direct3DTexture8*>(texture));
    return object_->SetTexture(stage, system);
  }
  HResult CreateVertexBuffer(u32 length, u32 usage, u32 vertexFormat, u32 pool,
                             Direct3DVertexBuffer8** buffer) override {
    IDirect3DVertexBuffer8* system = nullptr;
    const HRESULT result =
        object_->CreateVertexBuffer(length, usage, vertexFormat, static_cast<D3DPOOL>(pool), &system);
    return Wrap<WindowsVertexBuffer>(result, system, buffer);
  }
  HResult CreateIndexBuffer(u32 length, u32 usage, u32 format, u32 pool,
                            Direct3DIndexBuffer8** buffer) override {
    IDirect3DIndexBuffer8* system = nullptr;
    const HRESULT result = object_->CreateIndexBuffer(length, usage, static_cast<D3DFORMAT>(format),
                                                      static_cast<D3DPOOL>(pool), &system);
    return Wrap<WindowsIndexBuffer>(result, system, buffer);
  }
  HResult CreateTexture(u32 width, u32 height, u32 levels, u32 usage, u32 format, u32 pool,
                        Direct3DTexture8** texture) override {
    IDirect3DTexture8* system = nullptr;
    const HRESULT result = object_->CreateTexture(
        width, height, levels, usage, static_cast<D3DFORMAT>(format), static_cast<D3DPOOL>(pool), &system);
    return Wrap<WindowsTexture>(result, system, texture);
  }
  // Direct3D copies from a system memory texture to one in the default pool, so the order of the
  // arguments matters.
  HResult UpdateTexture(Direct3DTexture8* source, Direct3DTexture8* destination) override {
    return object_->UpdateTexture(SystemOf<WindowsTexture>(source), SystemOf<WindowsTexture>(destination));
  }
  HResult CreateImageSurface(u32 width, u32 height, u32 format, Direct3DSurface8** surface) override {
    IDirect3DSurface8* system = nullptr;
    const HRESULT result =
        object_->CreateImageSurface(width, height, static_cast<D3DFORMAT>(format), &system);
    return Wrap<WindowsSurface>(result, system, surface);
  }
  HResult GetFrontBuffer(Direct3DSurface8* surface) override {
    return object_->GetFrontBuffer(SystemOf<WindowsSurface>(surface));
  }
  // Each successful call adds a system reference and makes a new wrapper. Two calls for the same
  // buffer give two different pointers, and each needs its own Release, before any Reset.
  HResult GetBackBuffer(u32 index, u32 type, Direct3DSurface8** surface) override {
    IDirect3DSurface8* system = nullptr;
    const HRESULT result = object_->GetBackBuffer(index, static_cast<D3DBACKBUFFER_TYPE>(type), &system);
    return Wrap<WindowsSurface>(result, system, surface);
  }
  u32 GetAvailableTextureMem() override { return object_->GetAvailableTextureMem(); }
  HResult SetStreamSource(u32 stream, Direct3DVertexBuffer8* buffer, u32 stride) override {
    return object_->SetStreamSource(stream, SystemOf<WindowsVertexBuffer>(buffer), stride);
  }
  // The handle may also be a vertex format code, such as kFvfXyz | kFvfDiffuse, 0x002 | 0x040 =
  // 0x042.
  HResult SetVertexShader(u32 handle) override { return object_->SetVertexShader(handle); }
  // Counts primitives, not vertices: 2 in a triangle list read 6 vertices, 2 in a line strip read
  // 3.
  HResult DrawPrimitive(u32 type, u32 startVertex, u32 primitiveCount) override {
    return object_->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(type), startVertex, primitiveCount);
  }
};

}  // namespace

// Creates the device and hands it out as a wrapper that owns its one reference. parameters must
// not be null, as it is read before the call. On failure the code is returned and *device is left
// unchanged.
HResult CreateSystemDevice(IDirect3D8* direct3d, std::uint32_t adapter, std::uint32_t deviceType,
                           void* focusWindow, std::uint32_t behaviourFlags, PresentParameters* parameters,
                           Direct3DDevice8** device) {
  D3DPRESENT_PARAMETERS system = SystemParameters(*parameters);
  IDirect3DDevice8* created = nullptr;
  const HRESULT result =
      direct3d->CreateDevice(adapter, static_cast<D3DDEVTYPE>(deviceType), static_cast<HWND>(focusWindow),
                             behaviourFlags, &system, &created);
  return Wrap<WindowsDevice>(result, created, device);
}

}  // namespace engine

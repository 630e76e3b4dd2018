// Material binding: texture, mipmap filter, alpha blending and testing, depth
// writing and the blend-mode table, each state sent only when its cache differs.
#include "renderer/d3d8/d3d8_renderer.h"

namespace engine {

// Both pointers are set and cleared together; null means no texture is bound. ReleaseAll clears
// them along with the device, so the first bind on the next device is sent.
const Material* boundMaterial = nullptr;
const TextureObject* boundTexture = nullptr;

namespace {

struct BlendModeStates {
  u32 source;
  u32 destination;
  u32 operation;
};

// Blend-mode table, indexed by the material's blendMode.
constexpr BlendModeStates kBlendModes[] = {
    {d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd},  // 0 alpha
    {d3d::kBlendOne, d3d::kBlendInvSrcColor, d3d::kBlendOpAdd},       // 1 additive
    {d3d::kBlendSrcAlpha, d3d::kBlendOne, d3d::kBlendOpRevSubtract},  // 2 subtractive
};

// Returns null for a mode outside the table, such as -1 or 3, and the caller then leaves the blend
// factors as they are.
const BlendModeStates* BlendModeOf(i32 mode) {
  if (mode < 0 || mode >= static_cast<i32>(sizeof kBlendModes / sizeof kBlendModes[0])) return nullptr;
  return &kBlendModes[mode];
}

}  // namespace

void D3D8Renderer::BindMaterial(const Material* material, u32 flags) {
  if (device == nullptr) return;
  const TextureObject* texture = material != nullptr ? material->texture : nullptr;
  // A missing material, texture or device slot all count as unbinding. If nothing was bound, the
  // states are left alone as well.
  if (texture == nullptr || texture->deviceTexture == nullptr) {
    if (boundTexture == nullptr) return;
    SetCachedState(d3d::kRsAlphaBlendEnable, alphaBlendState, 0);
    SetCachedState(d3d::kRsAlphaTestEnable, alphaTestState, 0);
    SetCachedState(d3d::kRsZWriteEnable, depthWriteState, (flags & 1) != 0 ? 0 : 1);
    device->SetTexture(0, nullptr);
    boundTexture = nullptr;
    boundMaterial = nullptr;
    return;
  }
  if (texture == boundTexture) return;

  if (texture->mipmapped != 0 && mipFilterState != 2) {
    device->SetTextureStageState(0, d3d::kTssMipFilter, d3d::kTexFilterLinear);
    mipFilterState = 2;
  } else if (texture->mipmapped == 0 && mipFilterState != 0) {
    device->SetTextureStageState(0, d3d::kTssMipFilter, d3d::kTexFilterNone);
    mipFilterState = 0;
  }

  // Alpha testing turns blending on but keeps depth writing, unless flags bit 0 is set. A
  // translucent texture without alpha test blends and stops writing depth.
  const i32 blend = texture->translucent != 0 || material->blendMode > 0 ? 1 : 0;
  if (texture->alphaTest != 0) {
    device->SetRenderState(d3d::kRsAlphaBlendEnable, 1);
  } else if (blend != alphaBlendState) {
    device->SetRenderState(d3d::kRsAlphaBlendEnable, static_cast<u32>(blend));
  }
  alphaBlendState = texture->alphaTest != 0 || blend == 1 ? 1 : 0;
  SetCachedState(d3d::kRsAlphaTestEnable, alphaTestState, texture->alphaTest);
  const i32 depthWrite = (blend == 1 && texture->alphaTest == 0) || (flags & 1) != 0 ? 0 : 1;
  SetCachedState(d3d::kRsZWriteEnable, depthWriteState, depthWrite);

  // blendModeState starts at kStateNotSet, which no table row uses, so the first material's mode
  // is looked up even when it is 0. The blend operation has no cache of its own and relies on this
  // check.
  if (material->blendMode != blendModeState) {
    blendModeState = material->blendMode;
    if (const BlendModeStates* states = BlendModeOf(material->blendMode)) {
      SetCachedState(d3d::kRsSrcBlend, srcBlendState, static_cast<i32>(states->source));
      SetCachedState(d3d::kRsDestBlend, destBlendState, static_cast<i32>(states->destination));
      device->SetRenderState(d3d::kRsBlendOp, states->operation);
    }
  }
  // Must follow the material's own states, because it overrides them: even an opaque texture is
  // then blended and writes no depth.
  if (globalAlphaEnabled != 0) {
    SetCachedState(d3d::kRsAlphaBlendEnable, alphaBlendState, 1);
    SetCachedState(d3d::kRsZWriteEnable, depthWriteState, 0);
  }
  // The slot is read at bind time, so a texture rebuilt into it after a reset is the one that gets
  // bound.
  device->SetTexture(0, *texture->deviceTexture);
  boundMaterial = material;
  boundTexture = texture;
}

}  // namespace engine

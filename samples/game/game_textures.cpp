/*
 * Turns named images into textures the scene can draw. LoadSceneArt gets the texels of each image,
 * or placeholder texels when loading fails, and hands them to AddSceneTexture, which registers
 * them with the renderer and links the draw records. A damaged image is only logged and counted,
 * while a refusal by the device ends the loading.
 */
#include "samples/game/game_textures.h"

#include <string>

#include "samples/game/game_log.h"
#include "samples/game/sample_image.h"
#include "samples/game/sample_packs.h"

namespace samplegame {

bool AddSceneTexture(engine::D3D8Renderer& renderer, SceneTexture& texture, engine::u32 width,
                     engine::u32 height, const std::vector<engine::u32>& argb, engine::i32 translucent,
                     engine::i32 blendMode) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(argb.data());
  // The size is in bytes, four per texel: a 256x128 sheet gives 131072.
  const engine::u32 size = static_cast<engine::u32>(argb.size() * 4);
  const unsigned char* levels[] = {bytes};
  if (renderer.AddResource(engine::DeviceResource::Texture(
          &texture.texture, width, height, 1, 0, engine::d3d::kFormatA8R8G8B8, levels, &size)) != 1) {
    return false;
  }
  // These records point into texture itself: the object holds the address of its device pointer,
  // the material the address of its object. A SceneTexture must therefore stay at its address
  // while anything draws with it.
  texture.object = engine::TextureObject{translucent, 0, 0,
                                         reinterpret_cast<engine::Direct3DBaseTexture8**>(&texture.texture)};
  texture.material = engine::Material{&texture.object, blendMode};
  return true;
}

bool LoadSceneArt(engine::D3D8Renderer& renderer, SceneArt& art, int& placeholders) {
  struct Item {
    const char* name;
    SceneTexture* texture;
    engine::i32 translucent;
    engine::i32 blendMode;
  };
  const Item items[] = {{kSkyImage, &art.sky, 0, engine::kBlendModeAlpha},
                        {kCrestImage, &art.crest, 1, engine::kBlendModeAlpha},
                        {kMoonImage, &art.moon, 1, engine::kBlendModeAlpha},
                        {kLanternImage, &art.lantern, 1, engine::kBlendModeAdditive}};
  placeholders = 0;
  for (const Item& item : items) {
    SampleImage image;
    std::string reason;
    if (LoadImageByName(item.name, image, reason)) {
      GameLog("texture %s: %ux%u", item.name, image.width, image.height);
    } else {
      GameLog("texture %s is damaged (%s): drawing a placeholder in its place", item.name, reason.c_str());
      image = PlaceholderImage();
      ++placeholders;
    }
    if (!AddSceneTexture(renderer, *item.texture, image.width, image.height, image.argb, item.translucent,
                         item.blendMode)) {
      GameLog("texture %s: the device refused it", item.name);
      // Textures added before this one stay registered, and placeholders keeps the count reached
      // so far.
      return false;
    }
  }
  return true;
}

}  // namespace samplegame

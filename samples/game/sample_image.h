// The game's images: read by name through CZFile (so from the mounted packs
// first), decoded with stb_image into A8R8G8B8 texels. An image that does not
// open or decode is replaced by a placeholder and the reason is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace samplegame {

inline constexpr std::uint32_t kMaxImageSide = 4096;

struct SampleImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, top row first
};

// Decodes an encoded image (TGA, PNG or BMP). False, with reason, for bytes
// that are not a whole image or one wider or taller than kMaxImageSide.
bool DecodeImage(const std::uint8_t* bytes, std::size_t size, SampleImage& image, std::string& reason);

// 2 x 2 checker, magenta and dark grey: what stands in for a broken image.
SampleImage PlaceholderImage();

// Opens name through CZFile and decodes it. False, with reason, when either fails.
bool LoadImageByName(const char* name, SampleImage& image, std::string& reason);

// Reads name through CZFile into text. False when it does not open.
bool LoadTextByName(const char* name, std::string& text);

}  // namespace samplegame

/*
 * Turns named files into texels or text. LoadImageByName opens a file and hands its bytes to
 * DecodeImage, which checks their length, lets stb_image decode them and repacks the result.
 * Failures return before the output image is touched, so a caller's earlier image survives.
 */
#include "samples/game/sample_image.h"

#include "filelayer/cz_file.h"
#include "samples/game/stb_image_limits.h"

namespace samplegame {

namespace {

// stb_image reads past the end of a TGA as zeros; an uncompressed TGA whose
// pixels do not all lie in the bytes is refused here instead.
bool UncompressedTgaCutShort(const std::uint8_t* bytes, std::size_t size) {
  // The fixed TGA header has 18 bytes; types 2 and 3 are uncompressed colour and grey.
  if (size < 18 || (bytes[2] != 2 && bytes[2] != 3)) return false;
  const std::uint64_t mapEntries = bytes[5] | bytes[6] << 8;
  // Bits per entry are rounded up to whole bytes: 256 entries of 15 bits take 512 bytes.
  const std::uint64_t mapBytes = bytes[1] ? mapEntries * ((bytes[7] + 7) / 8) : 0;
  const std::uint64_t width = bytes[12] | bytes[13] << 8;
  const std::uint64_t height = bytes[14] | bytes[15] << 8;
  const std::uint64_t pixelBytes = width * height * ((bytes[16] + 7) / 8);
  return size < 18 + bytes[0] + mapBytes + pixelBytes;
}

}  // namespace

bool DecodeImage(const std::uint8_t* bytes, std::size_t size, SampleImage& image, std::string& reason) {
  // The upper limit keeps the cast to int below from overflowing.
  if (bytes == nullptr || size == 0 || size > 0x7FFFFFFF) {
    reason = "no image bytes";
    return false;
  }
  if (UncompressedTgaCutShort(bytes, size)) {
    reason = "cannot decode: the image data is cut short";
    return false;
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 asks for RGBA whatever the file holds, which the step of 4 below relies on.
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    reason = std::string("cannot decode: ") + stbi_failure_reason();
    return false;
  }
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  image.argb.resize(static_cast<std::size_t>(image.width) * image.height);
  for (std::size_t i = 0; i < image.argb.size(); ++i) {
    const stbi_uc* p = pixels + i * 4;
    // Bytes 10 20 30 FF become 0xFF102030.
    image.argb[i] = static_cast<std::uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
  }
  stbi_image_free(pixels);
  return true;
}

SampleImage PlaceholderImage() { return {2, 2, {0xFFFF00FFu, 0xFF202020u, 0xFF202020u, 0xFFFF00FFu}}; }

bool LoadImageByName(const char* name, SampleImage& image, std::string& reason) {
  filelayer::CZFile file;
  if (!file.Open(name, filelayer::kModeRead, 1)) {
    reason = "cannot open (error " + std::to_string(file.error) + ")";
    return false;
  }
  // Decoding reads file.memory, so it must finish before Close.
  const bool decoded = DecodeImage(file.memory, file.size, image, reason);
  file.Close();
  return decoded;
}

bool LoadTextByName(const char* name, std::string& text) {
  filelayer::CZFile file;
  if (!file.Open(name, filelayer::kModeRead, 1)) return false;
  text.assign(reinterpret_cast<const char*>(file.memory), file.size);
  file.Close();
  return true;
}

}  // namespace samplegame

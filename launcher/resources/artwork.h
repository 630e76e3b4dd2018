// The launcher's artwork, drawn by our own code: the dusk scene down the
// dialog's left side and the application icon. Pixels are RGBA, row 0 on top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// The side picture: a dusk sky over layered ridges with a road into the sunset.
Image DrawSidePicture(int width, int height);

// The icon at one size: a sun setting behind a ridge on a rounded dusk tile.
Image DrawIcon(int size);

// A 24-bit bottom-up BMP file of the image (alpha dropped).
std::vector<std::uint8_t> EncodeBmp24(const Image& image);

// An ICO file holding each image at 4, 8 and 32 bits per pixel, in the order
// given and each size's depths in that order; the palettes are the 16 standard
// colours and a 256-colour cube, the transparency mask comes from alpha.
std::vector<std::uint8_t> EncodeIcon(const std::vector<Image>& images);

}  // namespace artwork

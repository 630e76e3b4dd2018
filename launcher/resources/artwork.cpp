/*
 * Paints two pictures from formulas alone and packs an image as BMP bytes. Each picture is a
 * function from a position to a colour, which Render samples and averages into RGBA rows, top row
 * first. Within such a function later layers paint over earlier ones, so the order of the steps
 * decides what lies in front. The encoder reads the same RGBA layout but drops the alpha.
 */
#include "launcher/resources/artwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace artwork {
namespace {

struct Colour {
  float r, g, b, a;
};

Colour Hex(std::uint32_t rgb, float alpha = 1.0f) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

Colour Mix(Colour p, Colour q, float t) {
  // Callers pass distances that run past 1, such as the depth below a ridge; the clamp holds the
  // end colour instead of overshooting it.
  t = std::clamp(t, 0.0f, 1.0f);
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// A colour at a position down the picture. Gradient needs its stops in ascending order of
// position.
struct Stop {
  float at;
  std::uint32_t rgb;
};

template <std::size_t N>
Colour Gradient(const std::array<Stop, N>& stops, float at) {
  if (at <= stops.front().at) return Hex(stops.front().rgb);
  // The first stop at or below the position closes the interval. In kSky, 0.38 falls between 0.28
  // and 0.48, so t is 0.5 and the two colours mix evenly. Positions beyond either end take the end
  // colour.
  for (std::size_t i = 1; i < N; ++i) {
    if (at <= stops[i].at) {
      const float t = (at - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
      return Mix(Hex(stops[i - 1].rgb), Hex(stops[i].rgb), t);
    }
  }
  return Hex(stops.back().rgb);
}

// A repeatable pseudo-random number in [0, 1) for a pixel.
float Hash(int x, int y, int seed) {
  // Unsigned arithmetic, so the products wrap around instead of overflowing.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 24 bits over 2^24: a float holds each such value exactly, so the result can't round up
  // to 1.
  return (h & 0xFFFFFF) / 16777216.0f;
}

// Renders scene(u, v) (0..1 across and down) with 4 x 4 samples per pixel.
Image Render(int width, int height, const std::function<Colour(float, float)>& scene) {
  Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  constexpr int kSamples = 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Colour sum{0, 0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Colour c = scene((x + (sx + 0.5f) / kSamples) / width, (y + (sy + 0.5f) / kSamples) / height);
          // Colour is weighted by alpha, so transparent samples add nothing to it and the edge of
          // a shape doesn't darken.
          sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
        }
      }
      std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      // Alpha is averaged over all 16 samples, colour only over the opaque share. With 8 opaque
      // samples and 8 clear ones, alpha is 0.5, stored as 128, and the colour stays that of the
      // opaque ones.
      const float coverage = sum.a / (kSamples * kSamples);
      // A wholly transparent pixel would otherwise divide by zero.
      const float divisor = sum.a > 0 ? sum.a : 1.0f;
      out[0] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.r / divisor, 0.0f, 1.0f) * 255));
      out[1] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.g / divisor, 0.0f, 1.0f) * 255));
      out[2] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.b / divisor, 0.0f, 1.0f) * 255));
      out[3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
    }
  }
  return image;
}

constexpr float kPi = 3.14159265f;

}  // namespace

Image DrawSidePicture(int width, int height) {
  const float aspect = static_cast<float>(width) / height;
  static constexpr std::array<Stop, 7> kSky = {{{0.00f, 0x080a24},
                                                {0.28f, 0x1d1746},
                                                {0.48f, 0x4a2768},
                                                {0.60f, 0x93406f},
                                                {0.68f, 0xd9653f},
                                                {0.73f, 0xf4a04a},
                                                {0.76f, 0xfbd27a}}};
  const float sunU = 0.60f, sunV = 0.715f, sunRadius = 0.055f;
  Image image = Render(width, height, [&](float u, float v) {
    // Scaled to units of the picture's height like dv, which keeps the sun round whatever the
    // picture's proportions.
    const float du = (u - sunU) * aspect;
    const float dv = v - sunV;
    const float sunDistance = std::sqrt(du * du + dv * dv);
    Colour c = Gradient(kSky, v);
    // The sun's glow warms the sky around it.
    const float glow = std::exp(-sunDistance / 0.09f) * 0.7f;
    c = Mix(c, Hex(0xffc774), glow);
    if (sunDistance < sunRadius) c = Mix(Hex(0xfff1b8), Hex(0xffb347), sunDistance / sunRadius);

    // Three ridges, each nearer one darker; the far ones take on the sky's haze.
    const float far = 0.735f + 0.030f * std::sin(u * 9.0f + 0.6f) + 0.012f * std::sin(u * 27.0f + 1.3f);
    const float middle = 0.790f + 0.028f * std::sin(u * 6.0f + 2.4f) + 0.010f * std::sin(u * 17.0f);
    const float nearTop = 0.870f + 0.022f * std::sin(u * 4.2f + 0.9f);
    // v grows downwards, so a point below a ridge line is on that ridge. The nearer ridges come
    // later and cover the farther ones.
    if (v > far) c = Mix(Hex(0x6a3a6e), Hex(0x4a2a5c), (v - far) / 0.06f);
    if (v > middle) c = Mix(Hex(0x3a2048), Hex(0x2a173a), (v - middle) / 0.08f);
    if (v > nearTop) c = Mix(Hex(0x1c1028), Hex(0x0e0818), (v - nearTop) / 0.12f);

    // The road winds from the bottom towards the sun.
    const float roadStart = 0.80f;
    if (v > roadStart) {
      const float t = (v - roadStart) / (1.0f - roadStart);  // 0 far, 1 near
      // At t = 0 the centre is sunU, so the far end of the road lies under the sun.
      const float centre = sunU + (0.42f - sunU) * t + 0.07f * std::sin(t * kPi * 1.3f);
      // Widens with the square of t for perspective: at v = 0.9, t is 0.5 and the half width 0.004
      // + 0.065 = 0.069.
      const float halfWidth = 0.004f + 0.26f * t * t;
      const float edge = std::fabs(u - centre) / halfWidth;
      if (edge < 1.0f) {
        Colour road = Mix(Hex(0xf0a060), Hex(0x5a2f4c), std::pow(t, 0.6f));
        c = Mix(road, Hex(0x3a2038), edge * edge * 0.6f);
      }
    }
    return c;
  });

  // Stars, fading towards the horizon.
  for (int y = 0; y < height * 45 / 100; ++y) {
    for (int x = 0; x < width; ++x) {
      // Keeps roughly 1.2 percent of the pixels. The brightness below needs another seed, because
      // every pixel that passes here has a hash of at most 0.012 under this one.
      if (Hash(x, y, 1) > 0.012f) continue;
      const float brightness =
          (0.35f + 0.65f * Hash(x, y, 2)) * (1.0f - static_cast<float>(y) / (height * 0.45f));
      std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(p[k] + (255 - p[k]) * brightness);
    }
  }
  return image;
}

Image DrawIcon(int size) {
  static constexpr std::array<Stop, 4> kTile = {
      {{0.00f, 0x241a5c}, {0.40f, 0x6a2f78}, {0.62f, 0xd2566c}, {0.75f, 0xf7a448}}};
  return Render(size, size, [](float u, float v) {
    // Rounded tile.
    constexpr float kMargin = 0.03f, kRadius = 0.2f;
    // The nearest point of the inner square from 0.23 to 0.77; a point farther than kRadius from
    // it is outside the tile. For (0.04, 0.04) the distance is about 0.27, so that corner is
    // transparent.
    const float cx = std::clamp(u, kMargin + kRadius, 1 - kMargin - kRadius);
    const float cy = std::clamp(v, kMargin + kRadius, 1 - kMargin - kRadius);
    if ((u - cx) * (u - cx) + (v - cy) * (v - cy) > kRadius * kRadius) return Colour{0, 0, 0, 0};
    if (u < kMargin || u > 1 - kMargin || v < kMargin || v > 1 - kMargin) return Colour{0, 0, 0, 0};

    Colour c = Gradient(kTile, v);
    const float du = u - 0.5f, dv = v - 0.66f;
    const float sunDistance = std::sqrt(du * du + dv * dv);
    if (sunDistance < 0.25f) c = Mix(Hex(0xfff0a8), Hex(0xffb040), sunDistance / 0.25f);
    const float ridge = 0.70f + 0.07f * std::sin(u * 6.0f + 0.5f);
    // Painted after the sun, so the ridge hides its lower part.
    if (v > ridge) c = Hex(0x1e1030);
    // The road up to the sun.
    if (v > 0.72f) {
      // Reaches 1 at v = 0.97, the tile's lower edge, where the road is widest.
      const float t = (v - 0.72f) / 0.25f;
      if (std::fabs(u - 0.5f) < 0.02f + 0.22f * t) c = Mix(Hex(0xf7a04c), Hex(0x8c3c64), t);
    }
    return c;
  });
}

std::vector<std::uint8_t> EncodeBmp24(const Image& image) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to
  // 16.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
  const std::uint32_t pixelBytes = rowBytes * image.height;
  std::vector<std::uint8_t> out;
  // Both helpers write the low byte first, as the format requires, whatever the byte order of the
  // machine.
  auto put16 = [&out](std::uint32_t value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
  };
  auto put32 = [&put16](std::uint32_t value) {
    put16(value & 0xFFFF);
    put16(value >> 16);
  };
  put16(0x4D42);  // "BM"
  put32(14 + 40 + pixelBytes);
  put32(0);
  // The pixels start at byte 54, right after the two headers, as there is no palette.
  put32(14 + 40);
  put32(40);
  put32(image.width);
  put32(image.height);
  put16(1);
  put16(24);
  put32(0);  // uncompressed
  put32(pixelBytes);
  put32(2835);  // 72 dpi
  put32(2835);
  put32(0);
  put32(0);
  // A positive height in the header means the bottom row is stored first.
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
      // Pixels are stored blue, green, red.
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
    }
    for (std::uint32_t pad = image.width * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

}  // namespace artwork

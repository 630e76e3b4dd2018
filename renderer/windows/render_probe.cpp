// Draws a known scene through the Direct3D 8 renderer in a real window, saves
// screenshots before and after a device reset, and checks their sizes and the
// colours at chosen points. Exits with 0 when every check holds, 1 otherwise.
//
//   render_probe [output-directory]   writes render-before.bmp and render-after.bmp there
//
// Scene in a 320 x 240 client area: a red and a green rectangle, a black-to-
// white gradient, a 2 x 2 checker texture on an 80 x 80 quad, the text "AB"
// from a font texture, and a closed line strip drawn in 3D with an orthographic
// camera that maps world units to pixels.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "renderer/d3d8/d3d8_renderer.h"
#include "renderer/windows/host_window_windows.h"

#undef DrawText

namespace {

using namespace engine;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

HWND OpenWindow() {
  return OpenHostWindow(
      {"DuskrunRenderProbe", "Duskrun 2 render probe", DefWindowProcA, kWidth, kHeight, false, 60, 60});
}

// A texture held by the probe and rebuilt by the renderer after a reset.
struct ProbeTexture {
  Direct3DTexture8* texture = nullptr;
  TextureObject object{};
  Material material{};
};

// Registers an A8R8G8B8 texture of width × height pixels (0xAARRGGBB each).
bool AddTexture(D3D8Renderer& renderer, ProbeTexture& probe, u32 width, u32 height,
                const std::vector<u32>& argb, i32 translucent) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(argb.data());
  const u32 size = static_cast<u32>(argb.size() * 4);
  const unsigned char* levels[] = {bytes};
  if (renderer.AddResource(DeviceResource::Texture(&probe.texture, width, height, 1, 0, d3d::kFormatA8R8G8B8,
                                                   levels, &size)) != 1) {
    return false;
  }
  probe.object = TextureObject{translucent, 0, 0, reinterpret_cast<Direct3DBaseTexture8**>(&probe.texture)};
  probe.material = Material{&probe.object, kBlendModeAlpha};
  return true;
}

// 2 x 2 checker: blue, red / green, white.
std::vector<u32> Checker() { return {0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFFFFu}; }

// 16 x 12 font texture: 'A' a solid 8 x 12 block, 'B' an 8 x 12 frame two pixels wide.
std::vector<u32> FontTexels() {
  std::vector<u32> texels(std::size_t{16} * 12, 0x00000000u);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool a = x < 8;
      const bool frame = x < 10 || x >= 14 || y < 2 || y >= 10;
      if (a || frame) texels[y * 16 + x] = 0xFFFFFFFFu;
    }
  }
  return texels;
}

struct Scene {
  ProbeTexture checker;
  ProbeTexture fontTexture;
  i32 present[128] = {};
  GlyphRecord glyphs[128] = {};
  Font font{};
  Camera camera{};
};

bool PrepareScene(D3D8Renderer& renderer, Scene& scene) {
  if (!AddTexture(renderer, scene.checker, 2, 2, Checker(), 0)) return false;
  if (!AddTexture(renderer, scene.fontTexture, 16, 12, FontTexels(), 1)) return false;
  scene.present['A'] = scene.present['B'] = 1;
  scene.glyphs['A'] = GlyphRecord{0, 0, 8, 12, 0, 0, 10, 0};
  scene.glyphs['B'] = GlyphRecord{8, 0, 16, 12, 0, 0, 10, 0};
  scene.font = Font{128, scene.present, scene.glyphs, &scene.fontTexture.material, 16, 12};
  renderer.currentFont = &scene.font;
  // World units are pixels: x to the right, y down, through an orthographic projection.
  Matrix4& view = scene.camera.view;
  view._11 = view._22 = view._33 = view._44 = 1.0f;
  Matrix4& projection = scene.camera.projection;
  projection._11 = 2.0f / kWidth;
  projection._22 = -2.0f / kHeight;
  projection._41 = -1.0f;
  projection._42 = 1.0f;
  projection._43 = 0.5f;
  projection._44 = 1.0f;
  return true;
}

bool DrawFrame(D3D8Renderer& renderer, Scene& scene) {
  if (renderer.BeginFrame(1) != 1) return false;
  renderer.SetCamera(&scene.camera, 0);
  const Vector3 strip[3] = {{20.0f, 200.5f, 0.0f}, {300.0f, 200.5f, 0.0f}, {160.0f, 230.5f, 0.0f}};
  renderer.DrawLineStrip(strip, 3, 1, 0xFFFF00FFu);
  bool ok = renderer.BeginBatch() == 1;
  ok = ok && renderer.FillRect(10, 10, 110, 60, 0xFFFF0000u) == 1;
  ok = ok && renderer.FillRect(120, 10, 220, 60, 0xFF00FF00u) == 1;
  const u32 gradient[4] = {0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu};
  ok = ok && renderer.DrawImageGradient(10, 70, 210, 110, 0, 0, 1, 1, gradient, nullptr) == 1;
  ok = ok && renderer.DrawImageWhole(230, 10, 310, 90, 0xFFFFFFFFu, &scene.checker.material) == 1;
  ok = ok && renderer.DrawText(20, 130, "AB", 0xFFFFFF00u) == 1;
  ok = ok && renderer.FlushBatch() == 1;
  return renderer.EndFrame() == 1 && ok;
}

struct Expected {
  const char* what;
  int x, y;
  u32 rgb;
  int tolerance;
};

constexpr Expected kPoints[] = {
    {"red rectangle", 60, 35, 0xFF0000, 0},         {"green rectangle", 170, 35, 0x00FF00, 0},
    {"gradient left", 12, 90, 0x000000, 8},         {"gradient middle", 110, 90, 0x808080, 8},
    {"gradient right", 208, 90, 0xFFFFFF, 8},       {"checker top left", 250, 30, 0x0000FF, 8},
    {"checker top right", 290, 30, 0xFF0000, 8},    {"checker bottom left", 250, 70, 0x00FF00, 8},
    {"checker bottom right", 290, 70, 0xFFFFFF, 8}, {"glyph A", 24, 136, 0xFFFF00, 0},
    {"inside glyph B", 35, 136, 0x000000, 0},       {"frame of glyph B", 31, 136, 0xFFFF00, 0},
    {"background", 300, 120, 0x000000, 0},
};

bool Near(u32 actual, u32 expected, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) return false;
  }
  return true;
}

// Checks a saved screenshot: a 24-bit BMP of the client area with the scene's colours.
bool CheckScreenshot(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::printf("%s: cannot open\n", path.c_str());
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(file);
  const int stride = (kWidth * 3 + 3) & ~3;
  const std::size_t size = 54 + static_cast<std::size_t>(stride) * kHeight;
  auto field = [&](std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
  };
  if (bytes.size() != size || bytes[0] != 'B' || bytes[1] != 'M' || field(18) != kWidth ||
      field(22) != kHeight) {
    std::printf("%s: %zu bytes, expected a %d x %d 24-bit bitmap of %zu bytes\n", path.c_str(), bytes.size(),
                kWidth, kHeight, size);
    return false;
  }
  bool ok = true;
  for (const Expected& point : kPoints) {
    const unsigned char* p = &bytes[54 + static_cast<std::size_t>(kHeight - 1 - point.y) * stride +
                                    static_cast<std::size_t>(point.x) * 3];
    const u32 rgb = static_cast<u32>(p[2] << 16 | p[1] << 8 | p[0]);
    const bool good = Near(rgb, point.rgb, point.tolerance);
    std::printf("%s: %-22s (%3d,%3d) = %06X, expected %06X%s\n", path.c_str(), point.what, point.x, point.y,
                rgb, point.rgb, good ? "" : "  WRONG");
    ok = ok && good;
  }
  // The line strip: one of three rows around y = 200 at x = 160 carries its colour.
  bool line = false;
  for (int y = 199; y <= 201; ++y) {
    const unsigned char* p =
        &bytes[54 + static_cast<std::size_t>(kHeight - 1 - y) * stride + std::size_t{160} * 3];
    line = line || Near(static_cast<u32>(p[2] << 16 | p[1] << 8 | p[0]), 0xFF00FF, 8);
  }
  std::printf("%s: line strip at (160, 199..201) %s\n", path.c_str(), line ? "found" : "MISSING");
  return ok && line;
}

int Fail(const char* reason) {
  std::printf("FAILED: %s\n", reason);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string directory = argc > 1 ? std::string(argv[1]) + "/" : "";
  HWND window = OpenWindow();
  if (window == nullptr) return Fail("no window");
  D3D8Renderer renderer;
  if (renderer.EnumerateDevices(kWidth, kHeight, 16, 0, 1) != 1) return Fail("no Direct3D 8 devices");
  if (renderer.SelectDefaultDevice() != 1) return Fail("no windowed default device");
  std::printf("device: %s\n", renderer.selected.text);
  if (renderer.Init(window) != 1) return Fail("Init");
  if (renderer.screenWidth != kWidth || renderer.screenHeight != kHeight) return Fail("client area size");
  Scene scene;
  if (!PrepareScene(renderer, scene)) return Fail("textures");

  // The first front-buffer read of a process comes back black: read once before the checked frames.
  std::vector<unsigned char> warmUp(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (int frame = 0; frame < 2; ++frame) {
    PumpWindowMessages();
    if (!DrawFrame(renderer, scene)) return Fail("frame before the reset");
  }
  renderer.CaptureFrontBuffer(warmUp.data());
  if (!DrawFrame(renderer, scene)) return Fail("frame before the reset");
  const std::string before = directory + "render-before.bmp";
  if (renderer.SaveScreenshot(before.c_str()) != 1) return Fail("screenshot before the reset");

  // A reset loses every default-pool object: the textures come back from their kept copies.
  if (renderer.ResetDevice() != 1) return Fail("ResetDevice");
  if (scene.checker.texture == nullptr || scene.fontTexture.texture == nullptr)
    return Fail("textures not rebuilt");
  // Under wine, frames drawn after a Reset read back upside down until one
  // front-buffer read has happened: read once more before the checked frames.
  renderer.CaptureFrontBuffer(warmUp.data());
  for (int frame = 0; frame < 2; ++frame) {
    PumpWindowMessages();
    if (!DrawFrame(renderer, scene)) return Fail("frame after the reset");
  }
  const std::string after = directory + "render-after.bmp";
  if (renderer.SaveScreenshot(after.c_str()) != 1) return Fail("screenshot after the reset");

  const bool beforeOk = CheckScreenshot(before);
  const bool afterOk = CheckScreenshot(after);
  renderer.Shutdown();
  DestroyWindow(window);
  if (!beforeOk || !afterOk) return Fail("screenshot colours");
  std::printf("render probe OK\n");
  return 0;
}

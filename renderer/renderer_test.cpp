/*
 * Tests what the base Renderer does without a graphics device: choosing a device description,
 * turning screen fractions into pixels, and resetting state. Most tests run a table of cases,
 * building a new renderer for each row so that nothing carries over. For the normalized drawing
 * calls, a subclass overrides the pixel operations and turns each forwarded call into one line of
 * text, which is compared with the expected line. Screen size is set directly in the renderer's
 * fields, because no device is created here.
 */
#include "renderer/renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Builds a description on the heap for Renderer::descriptions. Fields not passed in are zero
// through value initialisation, and snprintf cuts a text that is too long but still ends it with
// NUL.
DeviceDescription* Description(u32 adapter, const char* text, u32 width = 0) {
  auto* description = new DeviceDescription{};
  std::snprintf(description->text, sizeof description->text, "%s", text);
  description->adapter = adapter;
  description->width = width;
  return description;
}

struct Listed {
  u32 adapter;
  const char* text;
};

struct SelectionCase {
  const char* name;
  std::vector<Listed> descriptions;
  const char* expected;  // text of the selected description, or none when selection fails
};

// Among windowed entries of adapter 0 a later match replaces an earlier one, but a reference
// device does not displace hardware. In the "Shalom" row the letters "hal" inside the adapter name
// make the first entry count as hardware, so the later "Plain [REF]" entry does not take its
// place.
TEST(SelectDefaultDevice, PicksTheWindowedDescriptionOfAdapterZero) {
  const SelectionCase cases[] = {
      {"empty list", {}, nullptr},
      {"hardware preferred, listed after the reference",
       {{0, "Card [REF] - Windowed"}, {0, "Card [TnL HAL] - Windowed"}, {0, "Card [TnL HAL] - 800x600x32"}},
       "Card [TnL HAL] - Windowed"},
      {"hardware preferred, listed before the reference",
       {{0, "Card [TnL HAL] - Windowed"}, {0, "Card [REF] - Windowed"}},
       "Card [TnL HAL] - Windowed"},
      {"only a reference device",
       {{0, "Card [REF] - 640x480x16"}, {0, "Card [REF] - Windowed"}},
       "Card [REF] - Windowed"},
      {"last match wins",
       {{0, "One [HAL sw vp] - Windowed"}, {0, "Two [TnL HAL] - Windowed"}},
       "Two [TnL HAL] - Windowed"},
      {"only adapter 1 has a windowed description",
       {{0, "Card [TnL HAL] - 640x480x32"}, {1, "Other [TnL HAL] - Windowed"}},
       nullptr},
      {"adapter 1 entries still count positions",
       {{1, "Other [TnL HAL] - Windowed"}, {0, "Card [REF] - Windowed"}},
       "Card [REF] - Windowed"},
      {"an adapter named with hal counts as hardware, in any case",
       {{0, "Shalom [REF] - Windowed"}, {0, "Plain [REF] - Windowed"}, {0, "Card [REF] - 640x480x32"}},
       "Shalom [REF] - Windowed"},
      {"the suffix is matched without regard to case",
       {{0, "Card [TnL HAL] - WINDOWED"}},
       "Card [TnL HAL] - WINDOWED"},
      {"no windowed description at all", {{0, "Card [TnL HAL] - 640x480x32"}}, nullptr},
  };
  for (const SelectionCase& c : cases) {
    Renderer renderer;
    for (const Listed& listed : c.descriptions)
      renderer.descriptions.Append(Description(listed.adapter, listed.text));
    // A known old selection makes the failure rows meaningful: when nothing qualifies, the call
    // must return 0 and leave this text as it was.
    std::snprintf(renderer.selected.text, sizeof renderer.selected.text, "%s", "previous");
    EXPECT_EQ(renderer.SelectDefaultDevice(), c.expected ? 1 : 0) << c.name;
    EXPECT_STREQ(renderer.selected.text, c.expected ? c.expected : "previous") << c.name;
  }
}

TEST(SelectDevice, CopiesTheFirstDescriptionWithExactlyTheText) {
  Renderer renderer;
  renderer.descriptions.Append(Description(0, "Card [TnL HAL] - 800x600x32", 800));
  renderer.descriptions.Append(Description(1, "Twin [TnL HAL] - Windowed", 1024));
  renderer.descriptions.Append(Description(2, "Twin [TnL HAL] - Windowed", 1280));

  // Both twins have this text, so the adapter and width checked next tell which one was copied.
  EXPECT_EQ(renderer.SelectDevice("Twin [TnL HAL] - Windowed"), 1);
  EXPECT_EQ(renderer.selected.adapter, 1u);  // the earlier of two equal texts
  EXPECT_EQ(renderer.selected.width, 1024u);

  // In order: the wrong case, a text one character too short, an empty text and a null pointer.
  // Each must be refused.
  const char* refused[] = {"card [tnl hal] - 800x600x32", "Card [TnL HAL] - 800x600x3", "", nullptr};
  for (const char* text : refused) {
    EXPECT_EQ(renderer.SelectDevice(text), 0) << (text ? text : "(none)");
    // Adapter 1 is left from the successful selection above; a refused text must not disturb it.
    EXPECT_EQ(renderer.selected.adapter, 1u);
  }
}

// Records the pixel operations that the normalized variants call.
class RecordingRenderer : public Renderer {
 public:
  // Holds only the latest call, since Record overwrites it. A variant that forwarded twice would
  // show just its second call.
  std::string call;

  i32 DrawText(i32 x, i32 y, const char* text, u32 colour) override {
    return Record({"DrawText", Ints({x, y}), text, Hex(colour)});
  }
  i32 DrawLine(i32 x1, i32 y1, i32 x2, i32 y2, u32 colour) override {
    return Record({"DrawLine", Ints({x1, y1, x2, y2}), Hex(colour)});
  }
  i32 FillRect(i32 x1, i32 y1, i32 x2, i32 y2, u32 colour) override {
    return Record({"FillRect", Ints({x1, y1, x2, y2}), Hex(colour)});
  }
  i32 DrawImage(i32 x1, i32 y1, i32 x2, i32 y2, f32 tu1, f32 tv1, f32 tu2, f32 tv2, u32 colour,
                const Material* material) override {
    return Record(
        {"DrawImage", Ints({x1, y1, x2, y2}), Floats({tu1, tv1, tu2, tv2}), Hex(colour), Name(material)});
  }
  i32 DrawImageWhole(i32 x1, i32 y1, i32 x2, i32 y2, u32 colour, const Material* material) override {
    return Record({"DrawImageWhole", Ints({x1, y1, x2, y2}), Hex(colour), Name(material)});
  }
  i32 DrawImagePixelExact(i32 x1, i32 y1, i32 x2, i32 y2, f32 tu1, f32 tv1, f32 tu2, f32 tv2, u32 colour,
                          const Material* material) override {
    return Record({"DrawImagePixelExact", Ints({x1, y1, x2, y2}), Floats({tu1, tv1, tu2, tv2}), Hex(colour),
                   Name(material)});
  }
  i32 FillTriangle(const Triangle* triangle, u32 argument) override {
    return Record({"FillTriangle", Points(triangle->points, 3), Hex(argument)});
  }
  i32 FillQuad(const Quad* quad, u32 argument1, u32 argument2) override {
    return Record({"FillQuad", Points(quad->points, 4), Hex(argument1), Hex(argument2)});
  }

 private:
  // Joins the words with spaces.
  static std::string Words(std::initializer_list<std::string> words) {
    // The separator is added only once text has content. The helpers below depend on this: they
    // pass their growing text as the first word, and while it is empty it adds no leading space.
    std::string text;
    for (const std::string& word : words) {
      if (!text.empty()) text += ' ';
      text += word;
    }
    return text;
  }
  i32 Record(std::initializer_list<std::string> words) {
    call = Words(words);
    return 7;  // a result the variants must pass back unchanged
  }
  static std::string Ints(std::initializer_list<i32> values) {
    std::string text;
    for (i32 value : values) text = Words({text, std::to_string(value)});
    return text;
  }
  static std::string Floats(std::initializer_list<f32> values) {
    std::string text;
    for (f32 value : values) {
      char number[32];
      // Nine significant digits tell any two different f32 values apart, so a point that was
      // rounded on the way shows up in the text.
      std::snprintf(number, sizeof number, "%.9g", value);
      text = Words({text, number});
    }
    return text;
  }
  static std::string Points(const Vector3* points, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text = Words({text, Floats({points[i].x, points[i].y, points[i].z})});
    return text;
  }
  static std::string Hex(u32 value) {
    char text[16];
    // No prefix and no padding: the quad arguments 10 and 11 appear as "A B" in the expected line.
    std::snprintf(text, sizeof text, "%X", value);
    return text;
  }
  static std::string Name(const Material* material) { return material ? "material" : "none"; }
};

// A made-up non-null address. It is only passed through and compared with null in Name, and must
// not be dereferenced.
const Material* const kSomeMaterial = reinterpret_cast<const Material*>(16);

struct NormalizedCase {
  const char* name;
  i32 width, height;
  // Takes the base class, so each row calls the normalized variant as a user would and reaches the
  // recorder through virtual dispatch.
  std::function<i32(Renderer&)> call;
  const char* expected;
};

// Integer positions are the fraction times the screen size, cut toward zero: 0.999 * 1023 =
// 1021.977 gives 1021, and -0.001 * 640 = -0.64 gives 0. Products beyond the i32 range end at its
// limits.
TEST(NormalizedOperations, ScaleFractionsOfTheScreenAndForward) {
  const NormalizedCase cases[] = {
      {"rectangle on 1024 x 768", 1024, 768,
       [](Renderer& r) { return r.FillRectNormalized(0.5f, 0.25f, 1.0f, 1.0f, 0xFF00FF00); },
       "FillRect 512 192 1024 768 FF00FF00"},
      {"odd width truncates", 1023, 768,
       [](Renderer& r) { return r.FillRectNormalized(0.5f, 0.5f, 0.999f, 1.0f, 1); },
       "FillRect 511 384 1021 768 1"},
      {"small negative fraction truncates toward zero", 640, 480,
       [](Renderer& r) { return r.DrawLineNormalized(-0.001f, -0.5f, 0.1f, 0.1f, 2); },
       "DrawLine 0 -240 64 48 2"},
      {"before device creation every position is 0", 0, 0,
       [](Renderer& r) { return r.DrawLineNormalized(0.5f, 0.5f, 1.0f, 1.0f, 3); }, "DrawLine 0 0 0 0 3"},
      {"fractions far outside the screen saturate", 1024, 768,
       [](Renderer& r) { return r.FillRectNormalized(-1e10f, 0.0f, 1e10f, 1.0f, 4); },
       "FillRect -2147483648 0 2147483647 768 4"},
      {"text", 800, 600, [](Renderer& r) { return r.DrawTextNormalized(0.25f, 0.5f, "hi", 5); },
       "DrawText 200 300 hi 5"},
      {"image: texture coordinates pass unscaled", 800, 600,
       [](Renderer& r) {
         return r.DrawImageNormalized(0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.25f, 1.0f, 0.75f, 6, kSomeMaterial);
       },
       "DrawImage 80 120 240 240 0.5 0.25 1 0.75 6 material"},
      {"whole image", 800, 600,
       [](Renderer& r) { return r.DrawImageWholeNormalized(0.0f, 0.0f, 0.5f, 0.5f, 7, nullptr); },
       "DrawImageWhole 0 0 400 300 7 none"},
      {"pixel-exact image", 800, 600,
       [](Renderer& r) {
         return r.DrawImagePixelExactNormalized(0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 8,
                                                kSomeMaterial);
       },
       "DrawImagePixelExact 400 300 800 600 0 0 0.5 0.5 8 material"},
      {"triangle points stay unrounded and keep z", 1023, 767,
       [](Renderer& r) {
         // Triangle points stay f32, so 0.5 * 1023 remains 511.5 and -0.25 * 1023 remains -255.75.
         // The z values 3, -1 and 0.5 are not scaled.
         const Triangle triangle{{{0.5f, 0.5f, 3.0f}, {0.001f, 1.0f, -1.0f}, {-0.25f, 0.0f, 0.5f}}};
         return r.FillTriangleNormalized(&triangle, 9);
       },
       "FillTriangle 511.5 383.5 3 1.023 767 -1 -255.75 0 0.5 9"},
      {"quad points", 640, 480,
       [](Renderer& r) {
         const Quad quad{{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 2.0f}}};
         return r.FillQuadNormalized(&quad, 10, 11);
       },
       "FillQuad 0 0 0 640 0 0 640 480 0 0 480 2 A B"},
  };
  for (const NormalizedCase& c : cases) {
    RecordingRenderer renderer;
    renderer.screenWidth = c.width;
    renderer.screenHeight = c.height;
    // 7 is what Record returns, so this proves that the variant hands back the result of the pixel
    // operation.
    EXPECT_EQ(c.call(renderer), 7) << c.name;
    EXPECT_EQ(renderer.call, c.expected) << c.name;
  }
}

TEST(NormalizedOperations, LeaveTheCallersPointRecordAlone) {
  RecordingRenderer renderer;
  renderer.screenWidth = 640;
  renderer.screenHeight = 480;
  const Quad quad{{{0.5f, 0.5f, 1.0f}, {1.0f, 0.5f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 1.0f}}};
  // The call gets this copy, while the const original stays as the reference for the comparison.
  // Scaling in place would turn x = 0.5 into 320 and be noticed.
  Quad copy = quad;
  renderer.FillQuadNormalized(&copy, 0, 0);
  // Bit for bit: the quad must come back untouched, signed zeros included.
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison,cert-exp42-c,cert-flp37-c)
  EXPECT_EQ(std::memcmp(&copy, &quad, sizeof quad), 0);
}

TEST(Renderer, ResetStateKeepsDescriptionsSelectionAndFiltering) {
  Renderer renderer;
  renderer.descriptions.Append(Description(0, "Card [TnL HAL] - Windowed"));
  // The later check of the selected text needs this selection, so the test stops here if it fails.
  ASSERT_EQ(renderer.SelectDefaultDevice(), 1);
  // From here on the fields get values other than those expected after a reset. Filtering is the
  // exception: its value 1 has to survive.
  renderer.SetTextureFiltering(1);
  renderer.SetMirrored(1);
  renderer.viewports.Append(new Viewport{0, 0, 640, 480});
  renderer.screenWidth = 640;
  renderer.globalAlpha = 0.5f;
  renderer.lastError = 210;

  renderer.ResetState();
  EXPECT_EQ(renderer.descriptions.count, 1u);
  EXPECT_STREQ(renderer.selected.text, "Card [TnL HAL] - Windowed");
  EXPECT_EQ(renderer.linearFiltering, 1);
  EXPECT_EQ(renderer.mirrored, 0);
  EXPECT_EQ(renderer.viewports.count, 0u);
  EXPECT_EQ(renderer.screenWidth, 0);
  // Alpha goes back to 1, fully opaque, and not to 0 like the screen size and the error code.
  EXPECT_EQ(renderer.globalAlpha, 1.0f);
  EXPECT_EQ(renderer.lastError, 0);
}

}  // namespace
}  // namespace engine

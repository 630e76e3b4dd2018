/*
 * Drives the renderer's two-dimensional batch through a recording device and checks what is stored
 * as well as what is sent. Recording calls such as FillRect, DrawImage and DrawText write six
 * vertices and one command per shape into the locked buffer, and the tests read them back from
 * that memory. FlushBatch then unlocks the buffer and draws, and BindMaterial sends the state a
 * material needs; for these the tests compare the harness's log of device calls, in order. Object
 * numbers in the log, such as tex#1 or vb#2, follow creation order, so the setup order matters.
 * Line strips are the exception: they draw at once from a temporary buffer, without a batch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "renderer/testing/device_harness.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace engine {
namespace {

// A ready renderer with an open batch and two textures to bind.
struct BatchHarness : DeviceHarness {
  // Creation order fixes the names the logs use: textureA becomes tex#1 and textureB tex#2. The
  // log is cleared last, so a test sees only the calls it causes itself. BeginBatch is checked
  // with EXPECT because the fatal ASSERT macros return from the function and cannot be used in a
  // constructor.
  BatchHarness() {
    Ready();
    renderer->device->CreateTexture(8, 8, 1, 0, d3d::kFormatA8R8G8B8, d3d::kPoolDefault, &textureA);
    renderer->device->CreateTexture(8, 8, 1, 0, d3d::kFormatA8R8G8B8, d3d::kPoolDefault, &textureB);
    EXPECT_EQ(renderer->BeginBatch(), 1);
    log.clear();
  }
  // Reads the very memory the batch writes to, so it must be used while the batch is open;
  // FlushBatch begins by unlocking the buffer.
  const BatchVertex* vertices() const { return static_cast<const BatchVertex*>(renderer->lockedVertices); }
  // Takes a vertex index, not a shape index. A shape fills six vertices, so the second shape
  // starts at 6. Each entry is the text "x,y", which makes a mismatch readable.
  std::vector<std::string> Corners(u32 first, u32 count) const {
    std::vector<std::string> corners;
    for (u32 i = first; i < first + count; ++i) {
      corners.push_back(FloatText(vertices()[i].x) + "," + FloatText(vertices()[i].y));
    }
    return corners;
  }

  Direct3DTexture8* textureA = nullptr;
  Direct3DTexture8* textureB = nullptr;
  // The texture object holds the address of the textureA slot, not the texture itself. Whatever is
  // later created into that slot is what materialA binds, which the test with a second device
  // relies on. The same chain of addresses means these objects must stay where they are.
  TextureObject objectA{0, 0, 0, reinterpret_cast<Direct3DBaseTexture8**>(&textureA)};
  TextureObject objectB{0, 0, 0, reinterpret_cast<Direct3DBaseTexture8**>(&textureB)};
  Material materialA{&objectA, 0};
  Material materialB{&objectB, 0};
};

// FillRect gets its corners swapped and stores left 4, top 8, right 10, bottom 20. DrawImage
// stores the corners as given, since swapped corners are how an image is mirrored. Both write two
// triangles in the order P0, P1, P2, P1, P2, P3, where P1 shares x with P0 and P2 shares y with
// P0.
TEST(Batch, FillRectSortsItsCornersAndImagesKeepTheirs) {
  BatchHarness harness;
  D3D8Renderer& renderer = *harness.renderer;
  ASSERT_EQ(renderer.FillRect(10, 20, 4, 8, 0xFF123456u), 1);
  EXPECT_EQ(harness.Corners(0, 6),
            (std::vector<std::string>{"4,8", "4,20", "10,8", "4,20", "10,8", "10,20"}));
  ASSERT_EQ(renderer.DrawImage(10, 20, 4, 8, 0.25f, 0.5f, 0.75f, 1.0f, 0xFF123456u, &harness.materialA), 1);
  EXPECT_EQ(harness.Corners(6, 6),
            (std::vector<std::string>{"10,20", "10,8", "4,20", "10,8", "4,20", "4,8"}));
  const BatchVertex* image = harness.vertices() + 6;
  // The texture coordinates follow the corners as passed, so the vertex at 10,20 keeps 0.25, 0.5
  // even though it lies at the lower right. P1 takes the second v and P2 the second u, which gives
  // these two patterns.
  const f32 tu[6] = {0.25f, 0.25f, 0.75f, 0.25f, 0.75f, 0.75f};
  const f32 tv[6] = {0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(image[i].tu, tu[i]);
    EXPECT_EQ(image[i].tv, tv[i]);
    EXPECT_EQ(image[i].z, 0.0f);
    EXPECT_EQ(image[i].rhw, 1.0f);
    EXPECT_EQ(image[i].diffuse, 0xFF123456u);
  }
  // The rectangle before it used vertices 0 to 5. The primitive count is in triangles, two per
  // image.
  EXPECT_EQ(renderer.commands[1].firstVertex, 6u);
  EXPECT_EQ(renderer.commands[1].primitiveCount, 2u);
  EXPECT_EQ(renderer.commands[1].material, &harness.materialA);
  EXPECT_TRUE(harness.log.empty());  // recording alone never reaches the device
}

// Shows where the blended flag comes from. With a single colour it depends on the alpha byte being
// non-zero: 0x00FF0000 gives no flag, 0x01FF0000 gives kCommandBlended, and so does a fully opaque
// colour. The gradient calls set it for four opaque colours too.
TEST(Batch, EachSlotRecordsItsFlagsAndColours) {
  // Four different values, one per corner, so that vertex 0 must show the first and vertex 5 the
  // last.
  const u32 opaque[4] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
  Quad quad{{{1, 2, 0}, {1, 9, 0}, {7, 2, 0}, {7, 9, 0}}};
  struct Case {
    const char* name;
    // Wraps calls with different parameter lists in one signature. The lambdas that capture by
    // reference use quad and opaque, which outlive the table.
    std::function<i32(D3D8Renderer&)> draw;
    u32 flags;
    u32 firstColour;  // colour of P0, P3 at the last vertex
    u32 lastColour;
  } cases[] = {
      {"FillRect alpha 0", [](D3D8Renderer& r) { return r.FillRect(0, 0, 1, 1, 0x00FF0000u); }, 0,
       0x00FF0000u, 0x00FF0000u},
      {"FillRect alpha 1", [](D3D8Renderer& r) { return r.FillRect(0, 0, 1, 1, 0x01FF0000u); },
       kCommandBlended, 0x01FF0000u, 0x01FF0000u},
      {"DrawQuad opaque",
       [&](D3D8Renderer& r) { return r.DrawQuad(&quad, 0, 0, 1, 1, 0xFF0000FFu, nullptr); }, kCommandBlended,
       0xFF0000FFu, 0xFF0000FFu},
      {"DrawQuadGradient always blended",
       [&](D3D8Renderer& r) { return r.DrawQuadGradient(&quad, 0, 0, 1, 1, opaque, nullptr); },
       kCommandBlended, 0xFF000001u, 0xFF000004u},
      {"DrawImageGradient always blended",
       [&](D3D8Renderer& r) { return r.DrawImageGradient(0, 0, 4, 4, 0, 0, 1, 1, opaque, nullptr); },
       kCommandBlended, 0xFF000001u, 0xFF000004u},
      {"DrawImagePixelExact alpha 0",
       [](D3D8Renderer& r) { return r.DrawImagePixelExact(0, 0, 4, 4, 0, 0, 1, 1, 0x00FFFFFFu, nullptr); },
       kCommandPointSampled, 0x00FFFFFFu, 0x00FFFFFFu},
      {"DrawImagePixelExact opaque",
       [](D3D8Renderer& r) { return r.DrawImagePixelExact(0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFFFFu, nullptr); },
       kCommandPointSampled | kCommandBlended, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {"DrawImageWhole", [](D3D8Renderer& r) { return r.DrawImageWhole(0, 0, 4, 4, 0x00000000u, nullptr); },
       0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness per case keeps the recorded command at index 0 and its vertices at 0 to 5.
    BatchHarness harness;
    ASSERT_EQ(c.draw(*harness.renderer), 1);
    ASSERT_EQ(harness.renderer->commandCount, 1u);
    EXPECT_EQ(harness.renderer->commands[0].flags, c.flags);
    EXPECT_EQ(harness.vertices()[0].diffuse, c.firstColour);
    EXPECT_EQ(harness.vertices()[5].diffuse, c.lastColour);
  }
  // The slots that draw nothing still answer 1 and record nothing.
  BatchHarness harness;
  EXPECT_EQ(harness.renderer->FillTriangle(nullptr, 0), 1);
  EXPECT_EQ(harness.renderer->DrawLine(0, 0, 1, 1, 0), 1);
  EXPECT_EQ(harness.renderer->FillQuad(&quad, 0, 0), 1);
  EXPECT_EQ(harness.renderer->commandCount, 0u);
}

// 166 rectangles of six vertices make 996. A refused shape must leave both counters as they were,
// so the batch can still be flushed with all it holds.
TEST(Batch, HoldsOneHundredSixtySixPrimitivesAndRefusesTheNext) {
  BatchHarness harness;
  D3D8Renderer& renderer = *harness.renderer;
  // The streamed index names the rectangle that was refused if the limit is reached too early.
  for (int i = 0; i < 166; ++i) ASSERT_EQ(renderer.FillRect(i, 0, i + 1, 1, 0xFF000000u), 1) << i;
  EXPECT_EQ(renderer.FillRect(0, 0, 1, 1, 0xFF000000u), 0);
  EXPECT_EQ(renderer.vertexCount, 996u);
  EXPECT_EQ(renderer.commandCount, 166u);
}

// Starts from DeviceHarness because BatchHarness would already have opened a batch. The first
// FillRect must fail before BeginBatch, and the one after FlushBatch must fail as well, since a
// flush closes the batch.
TEST(Batch, PrimitivesOutsideAnOpenBatchAreRefused) {
  DeviceHarness harness;
  harness.Ready();
  D3D8Renderer& renderer = *harness.renderer;
  EXPECT_EQ(renderer.FillRect(0, 0, 1, 1, 0xFF000000u), 0);
  ASSERT_EQ(renderer.BeginBatch(), 1);
  ASSERT_EQ(renderer.FillRect(0, 0, 1, 1, 0xFF000000u), 1);
  ASSERT_EQ(renderer.FlushBatch(), 1);
  EXPECT_EQ(renderer.FillRect(0, 0, 1, 1, 0xFF000000u), 0);
  // The flush keeps the recorded command, and the refused call after it adds none.
  EXPECT_EQ(renderer.commandCount, 1u);
  // A failing lock leaves the batch closed.
  harness.device().script.bufferLock = {d3d::kInvalidCall};
  EXPECT_EQ(renderer.BeginBatch(), 0);
  EXPECT_EQ(renderer.FillRect(0, 0, 1, 1, 0xFF000000u), 0);
  // Without a usable device neither end of the batch may succeed. Init and ResetDevice set this
  // field to 1 once their work is done.
  renderer.deviceUsable = 0;
  EXPECT_EQ(renderer.BeginBatch(), 0);
  EXPECT_EQ(renderer.FlushBatch(), 0);
}

// Only adjacent commands may be joined, because later shapes are painted over earlier ones. In A A
// B A A the first pair becomes four triangles from vertex 0, B two from vertex 12 (2 × 6), and the
// last pair four from vertex 18; the two A runs stay apart.
TEST(Batch, FlushMergesNeighboursWithTheSameMaterialAndFlags) {
  struct Case {
    const char* name;
    std::vector<int> materials;  // 0 none, 1 A, 2 B
    // The colour steers the flags: alpha 0 leaves an image unblended and 0xFF makes it blended, so
    // the second case splits although the material is the same.
    std::vector<u32> colours;
    CallLog draws;
  } cases[] = {
      {"A A B A A",
       {1, 1, 2, 1, 1},
       {0, 0, 0, 0, 0},
       {"DrawPrimitive(4, 0, 4)", "DrawPrimitive(4, 12, 2)", "DrawPrimitive(4, 18, 4)"}},
      {"same material, other flags",
       {1, 1},
       {0, 0xFF000000u},
       {"DrawPrimitive(4, 0, 2)", "DrawPrimitive(4, 6, 2)"}},
      {"untextured run", {0, 0, 0}, {0xFF000000u, 0xFF000000u, 0xFF000000u}, {"DrawPrimitive(4, 0, 6)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchHarness harness;
    // Built inside the loop because the pointers belong to this case's harness. The null entry
    // stands for an untextured image and can be merged like any other material.
    const Material* materials[] = {nullptr, &harness.materialA, &harness.materialB};
    for (std::size_t i = 0; i < c.materials.size(); ++i) {
      ASSERT_EQ(harness.renderer->DrawImage(0, 0, 8, 8, 0, 0, 1, 1, c.colours[i], materials[c.materials[i]]),
                1);
    }
    ASSERT_EQ(harness.renderer->FlushBatch(), 1);
    EXPECT_EQ(LinesStartingWith(harness.log, "DrawPrimitive"), c.draws);
  }
}

// Pins down the whole order of a flush. The buffer is unlocked before it is drawn from, the
// material is bound before the command's own flags are applied, and the filters and alpha stage
// are put back after the draw. Blending and depth writing are not put back.
TEST(Batch, FlushOfOneBlendedPixelExactImage) {
  BatchHarness harness;
  D3D8Renderer& renderer = *harness.renderer;
  // The vertex stride of 28 in the expected log is seven four-byte fields: x, y, z, rhw, diffuse,
  // tu and tv.
  ASSERT_EQ(renderer.DrawImagePixelExact(0, 0, 8, 8, 0, 0, 1, 1, 0xFF808080u, &harness.materialA), 1);
  ASSERT_EQ(renderer.FlushBatch(), 1);
  const CallLog expected{
      "vb#1.Unlock()",
      "SetStreamSource(0, vb#1, 28)",
      "SetVertexShader(0x00000144)",
      "SetRenderState(CULLMODE, 1)",
      "SetRenderState(BLENDOP, 1)",
      "SetTexture(0, tex#1)",
      "SetRenderState(ALPHABLENDENABLE, 1)",
      "SetRenderState(ZWRITEENABLE, 0)",
      "SetTextureStageState(0, ALPHAARG1, 0)",
      "SetTextureStageState(0, ALPHAARG2, 2)",
      "SetTextureStageState(0, ALPHAOP, 4)",
      "SetTextureStageState(0, MAGFILTER, 1)",
      "SetTextureStageState(0, MINFILTER, 1)",
      "SetTextureStageState(1, MAGFILTER, 1)",
      "SetTextureStageState(1, MINFILTER, 1)",
      "SetTextureStageState(2, MAGFILTER, 1)",
      "SetTextureStageState(2, MINFILTER, 1)",
      "DrawPrimitive(4, 0, 2)",
      "SetTextureStageState(0, MAGFILTER, 2)",
      "SetTextureStageState(0, MINFILTER, 2)",
      "SetTextureStageState(1, MAGFILTER, 2)",
      "SetTextureStageState(1, MINFILTER, 2)",
      "SetTextureStageState(2, MAGFILTER, 2)",
      "SetTextureStageState(2, MINFILTER, 2)",
      "SetTextureStageState(0, ALPHAARG1, 2)",
      "SetTextureStageState(0, ALPHAARG2, 0)",
      "SetTextureStageState(0, ALPHAOP, 2)",
  };
  EXPECT_EQ(FirstDifference(harness.log, expected), "");
  // A second flush draws the same commands again from the unchanged buffer.
  harness.log.clear();
  ASSERT_EQ(renderer.FlushBatch(), 1);
  EXPECT_EQ(LinesStartingWith(harness.log, "DrawPrimitive"), CallLog{"DrawPrimitive(4, 0, 2)"});
}

// The renderer remembers the state it last sent, and a bind should send only the differences. The
// steps of a case run on one renderer, so each list depends on the steps before it. The starting
// point is what ApplyDefaultStates leaves: blending off, depth writing on, and the blend mode
// marked as not set, which is why even a plain texture sends BLENDOP first.
TEST(Batch, BindMaterialSendsOnlyWhatChanges) {
  struct Step {
    int material;  // 0 none, 1 A, 2 A's texture in another material, 3 B
    u32 flags;
    // An empty list demands that the bind sends nothing at all.
    CallLog calls;
  };
  struct Case {
    const char* name;
    i32 blendModeA;
    TextureObject look;  // translucent, alphaTest, mipmapped of A's texture
    std::vector<Step> steps;
  } cases[] = {
      {"nothing bound, none asked", 0, {0, 0, 0, nullptr}, {{0, 0, {}}}},
      {"plain texture, then again, then a material sharing it",
       0,
       {0, 0, 0, nullptr},
       {{1, 0, {"SetRenderState(BLENDOP, 1)", "SetTexture(0, tex#1)"}}, {1, 0, {}}, {2, 1, {}}}},
      {"additive mode, then none",
       1,
       {0, 0, 0, nullptr},
       {{1,
         0,
         {"SetRenderState(ALPHABLENDENABLE, 1)", "SetRenderState(ZWRITEENABLE, 0)",
          "SetRenderState(SRCBLEND, 2)", "SetRenderState(DESTBLEND, 4)", "SetRenderState(BLENDOP, 1)",
          "SetTexture(0, tex#1)"}},
        {0,
         0,
         {"SetRenderState(ALPHABLENDENABLE, 0)", "SetRenderState(ZWRITEENABLE, 1)", "SetTexture(0, none)"}}}},
      {"subtractive mode",
       2,
       {0, 0, 0, nullptr},
       {{1,
         0,
         {"SetRenderState(ALPHABLENDENABLE, 1)", "SetRenderState(ZWRITEENABLE, 0)",
          "SetRenderState(DESTBLEND, 2)", "SetRenderState(BLENDOP, 3)", "SetTexture(0, tex#1)"}}}},
      {"unknown mode changes only the cache",
       7,
       {0, 0, 0, nullptr},
       {{1,
         0,
         {"SetRenderState(ALPHABLENDENABLE, 1)", "SetRenderState(ZWRITEENABLE, 0)",
          "SetTexture(0, tex#1)"}}}},
      {"alpha-tested mipmapped texture keeps depth writing, then B",
       0,
       {0, 1, 1, nullptr},
       {{1,
         0,
         {"SetTextureStageState(0, MIPFILTER, 2)", "SetRenderState(ALPHABLENDENABLE, 1)",
          "SetRenderState(ALPHATESTENABLE, 1)", "SetRenderState(BLENDOP, 1)", "SetTexture(0, tex#1)"}},
        {3,
         1,
         {"SetTextureStageState(0, MIPFILTER, 0)", "SetRenderState(ALPHABLENDENABLE, 0)",
          "SetRenderState(ALPHATESTENABLE, 0)", "SetRenderState(ZWRITEENABLE, 0)", "SetTexture(0, tex#2)"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchHarness harness;
    // Only the three flags are copied. Assigning the whole look would replace objectA's texture
    // slot with the table's null pointer.
    harness.objectA.translucent = c.look.translucent;
    harness.objectA.alphaTest = c.look.alphaTest;
    harness.objectA.mipmapped = c.look.mipmapped;
    harness.materialA.blendMode = c.blendModeA;
    // A different Material over the same texture object. Binding it after materialA must send
    // nothing, so the comparison cannot rest on the material's address.
    Material sharing{&harness.objectA, 2};
    const Material* materials[] = {nullptr, &harness.materialA, &sharing, &harness.materialB};
    for (const Step& step : c.steps) {
      // Clears the log but not the renderer's remembered state, which is what the next step is
      // measured against.
      harness.log.clear();
      harness.renderer->BindMaterial(materials[step.material], step.flags);
      EXPECT_EQ(FirstDifference(harness.log, step.calls), "");
    }
  }
}

// A remembered texture must not outlive its device. If Init kept the old binding, the second bind
// of materialA would look like a repeat and send no SetTexture.
TEST(Batch, ANewDeviceBindsAgainWhatTheOldOneHadBound) {
  BatchHarness harness;
  harness.renderer->BindMaterial(&harness.materialA, 0);
  ASSERT_EQ(harness.renderer->Init(TestWindow()), 1);
  // Refills the slot materialA already points to. The harness made tex#1 and tex#2, so the new
  // texture is tex#3.
  harness.renderer->device->CreateTexture(8, 8, 1, 0, d3d::kFormatA8R8G8B8, d3d::kPoolDefault,
                                          &harness.textureA);
  harness.log.clear();
  harness.renderer->BindMaterial(&harness.materialA, 0);
  EXPECT_EQ(LinesStartingWith(harness.log, "SetTexture"), CallLog{"SetTexture(0, tex#3)"});
  // Replacing the device must balance its references: one remains for the new device, with no
  // release too many.
  EXPECT_EQ(harness.device().deviceReferences(), 1);
  EXPECT_EQ(harness.device().extraReleases(), 0);
}

// materialA has no blend mode and no translucent texture, and the flags are 0, so the global
// setting alone turns blending on and depth writing off.
TEST(Batch, GlobalAlphaForcesBlendingWhenBinding) {
  BatchHarness harness;
  harness.renderer->globalAlphaEnabled = 1;
  harness.renderer->BindMaterial(&harness.materialA, 0);
  EXPECT_EQ(harness.log, (CallLog{"SetRenderState(BLENDOP, 1)", "SetRenderState(ALPHABLENDENABLE, 1)",
                                  "SetRenderState(ZWRITEENABLE, 0)", "SetTexture(0, tex#1)"}));
}

// A font over a 64 x 32 texture with glyphs for 'A' (8 x 10, advance 9) and 'B'.
struct TestFont {
  // The first four numbers of a glyph are its left, top, right and bottom texels, and the seventh
  // is the advance. Codes not set here stay zero and count as missing.
  TestFont() {
    present['A'] = 1;
    glyphs['A'] = GlyphRecord{16, 0, 24, 10, 0, 0, 9, 0};
    present['B'] = 1;
    glyphs['B'] = GlyphRecord{24, 0, 32, 10, 0, 0, 9, 0};
    present['C'] = 1;
    glyphs['C'] = GlyphRecord{60, 0, 70, 10, 0, 0, 11, 0};  // reaches past the texture's right edge
  }
  i32 present[128] = {};
  GlyphRecord glyphs[128] = {};
  // Points into this object's own arrays, so a copy of a TestFont would still refer to the
  // original's tables.
  Font font{128, present, glyphs, nullptr, 64, 32};
};

// The pen starts at 100 and moves by each glyph's advance: in AB the second glyph lands at 100 + 9
// = 109, and in CA the undrawn C still moves A to 100 + 11 = 111. An empty text counts as success.
TEST(Batch, TextDrawsOneImagePerGlyph) {
  struct Case {
    // Texts with a hex escape are written as two literals, because a following A would otherwise
    // be read as another hex digit.
    const char* text;
    i32 result;
    std::vector<std::string> firstCorners;  // P0 of each recorded glyph
  } cases[] = {
      {"\x01"
       "A",
       1,
       {"100,50"}},  // no glyph for code 1: skipped, x does not move
      {"AB", 1, {"100,50", "109,50"}},
      {"CA", 1, {"111,50"}},  // a glyph outside its texture is skipped but still advances
      {"\xC8"
       "A",
       1,
       {"100,50"}},  // a code beyond glyphCount
      {"", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BatchHarness harness;
    TestFont font;
    harness.renderer->currentFont = &font.font;
    EXPECT_EQ(harness.renderer->DrawText(100, 50, c.text, 0xFFFFFFFFu), c.result);
    std::vector<std::string> corners;
    // A glyph is one command of six vertices, so command i has its P0 at vertex i × 6.
    for (u32 i = 0; i < harness.renderer->commandCount; ++i) corners.push_back(harness.Corners(i * 6, 1)[0]);
    EXPECT_EQ(corners, c.firstCorners);
  }
  BatchHarness harness;
  TestFont font;
  EXPECT_EQ(harness.renderer->DrawText(0, 0, "A", 0), 0);  // no font installed
  harness.renderer->currentFont = &font.font;
  ASSERT_EQ(harness.renderer->DrawText(0, 0, "A", 0xFFFFFFFFu), 1);
  const BatchVertex* v = harness.vertices();
  EXPECT_EQ(harness.Corners(0, 6), (std::vector<std::string>{"0,0", "0,10", "8,0", "0,10", "8,0", "8,10"}));
  // Texels become fractions of the 64 x 32 texture: 16 / 64 = 0.25 on the left, 24 / 64 = 0.375 on
  // the right.
  EXPECT_EQ(v[0].tu, 0.25f);
  EXPECT_EQ(v[5].tu, 0.375f);
  EXPECT_EQ(v[5].tv, 10.0f / 32.0f);
  EXPECT_EQ(harness.renderer->commands[0].flags, kCommandPointSampled | kCommandBlended);
}

// A closed strip repeats its first point: three points become four vertices of 16 bytes, hence the
// 64-byte buffer, and three lines. The temporary buffer is vb#2 because the batch buffer was
// created first, and it is released again after the draw. One point or a null array is refused.
TEST(Batch, LineStripDrawsAtOnceAndClosesWithTheFirstPoint) {
  DeviceHarness harness;
  harness.Ready();
  const Vector3 points[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  EXPECT_EQ(harness.renderer->DrawLineStrip(points, 1, 1, 0), 0);
  EXPECT_EQ(harness.renderer->DrawLineStrip(nullptr, 3, 1, 0), 0);
  ASSERT_EQ(harness.renderer->DrawLineStrip(points, 3, 1, 0xFF00FF00u), 1);
  const CallLog expected{"CreateVertexBuffer(64, 0x00000008, 0x00000042, 0)",
                         "SetTransform(WORLD, _11=1 _22=1 _33=1 _44=1)",
                         "vb#2.Lock(0, 0, 0x00002000)",
                         "vb#2.Unlock()",
                         "SetStreamSource(0, vb#2, 16)",
                         "SetVertexShader(0x00000042)",
                         "DrawPrimitive(3, 0, 3)",
                         "vb#2.Release()"};
  EXPECT_EQ(FirstDifference(harness.log, expected), "");
  EXPECT_EQ(harness.renderer->lineVertexCount, 4);
  // Index 1 is the second buffer created. Its bytes can still be read here although the renderer
  // has released it.
  const std::vector<unsigned char>& bytes = harness.device().VertexBufferBytes(1);
  f32 closing[3];
  // The fourth vertex starts at byte 48 and must repeat the first point, 1, 2, 3.
  std::memcpy(closing, bytes.data() + std::ptrdiff_t{3} * 16, sizeof closing);
  EXPECT_EQ(closing[0], 1.0f);
  EXPECT_EQ(closing[2], 3.0f);

  // A buffer that cannot be locked draws nothing.
  harness.log.clear();
  harness.device().script.bufferLock = {d3d::kInvalidCall};
  EXPECT_EQ(harness.renderer->DrawLineStrip(points, 2, 0, 0), 0);
  EXPECT_TRUE(LinesStartingWith(harness.log, "DrawPrimitive").empty());
  // The temporary buffer must be released on the failing path too.
  EXPECT_EQ(harness.device().liveObjects(), 1);  // only the batch buffer
}

}  // namespace
}  // namespace engine

#pragma pop_macro("DrawText")

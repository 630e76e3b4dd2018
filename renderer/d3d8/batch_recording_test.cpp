// RecordQuad's vertices and commands. Built twice: with the vertex writer of
// this machine (SSE2) and with the field-by-field one that the 32-bit shipping
// build compiles (DUSKRUN_SCALAR_BATCH), so both writers meet the same checks.
#include "renderer/d3d8/batch_recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

TEST(BatchRecording, RefusesWithoutRoomAndChangesNothing) {
  BatchVertex vertices[12];
  BatchCommand commands[1];
  u32 vertexCount = 0;
  u32 commandCount = 0;
  const QuadPrimitive quad{{0, 0, 1, 1}, {0, 1, 0, 1}, 0, 0, 1, 1, {1, 2, 3, 4}, nullptr, 0};
  const BatchStore twoQuadsOneCommand{vertices, 12, &vertexCount, commands, 1, &commandCount};
  EXPECT_EQ(RecordQuad(twoQuadsOneCommand, quad), 1);
  EXPECT_EQ(RecordQuad(twoQuadsOneCommand, quad), 0);  // the command array is full
  const BatchStore fiveVertices{vertices, 5, &vertexCount, commands, 1, &commandCount};
  vertexCount = 0;
  commandCount = 0;
  EXPECT_EQ(RecordQuad(fiveVertices, quad), 0);
  EXPECT_EQ(vertexCount, 0u);
  EXPECT_EQ(commandCount, 0u);
}

// The six vertices field by field, in a store that ends right after them: the bytes
// past the last vertex stay as they were (the vertex writer may store more than one
// vertex at a time, so the end of the mapped buffer is where it must stop).
TEST(BatchRecording, WritesSixVerticesAndNothingPastThem) {
  struct Expected {
    int corner;
    f32 tu, tv;
  };
  const Expected order[6] = {{0, 0.25f, 0.5f},  {1, 0.25f, 0.75f}, {2, 1.5f, 0.5f},
                             {1, 0.25f, 0.75f}, {2, 1.5f, 0.5f},   {3, 1.5f, 0.75f}};
  const QuadPrimitive quad{{10, 11, 12, 13},
                           {20, 21, 22, 23},
                           0.25f,
                           0.5f,
                           1.5f,
                           0.75f,
                           {0xA0000001u, 0xB0000002u, 0xC0000003u, 0xD0000004u},
                           nullptr,
                           kCommandBlended};
  for (u32 start : {0u, 1u, 6u}) {
    SCOPED_TRACE(start);
    BatchVertex vertices[16];
    // cppcheck-suppress memsetClassFloat ; guard bytes: any store past the quad shows as a changed byte
    std::memset(vertices, 0xAB, sizeof vertices);
    BatchCommand commands[2] = {};
    u32 vertexCount = start;
    u32 commandCount = 1;
    const BatchStore store{vertices, start + 6, &vertexCount, commands, 2, &commandCount};
    ASSERT_EQ(RecordQuad(store, quad), 1);
    for (int i = 0; i < 6; ++i) {
      const BatchVertex& v = vertices[start + i];
      const Expected& e = order[i];
      EXPECT_EQ(v.x, quad.x[e.corner]) << i;
      EXPECT_EQ(v.y, quad.y[e.corner]) << i;
      EXPECT_EQ(v.z, 0.0f) << i;
      EXPECT_EQ(v.rhw, 1.0f) << i;
      EXPECT_EQ(v.diffuse, quad.colours[e.corner]) << i;
      EXPECT_EQ(v.tu, e.tu) << i;
      EXPECT_EQ(v.tv, e.tv) << i;
    }
    const auto* past = reinterpret_cast<const unsigned char*>(vertices + start + 6);
    const auto* end = reinterpret_cast<const unsigned char*>(vertices + 16);
    EXPECT_TRUE(std::all_of(past, end, [](unsigned char b) { return b == 0xAB; }));
    const auto* before = reinterpret_cast<const unsigned char*>(vertices);
    EXPECT_TRUE(
        std::all_of(before, before + start * sizeof(BatchVertex), [](unsigned char b) { return b == 0xAB; }));
    EXPECT_EQ(commands[1].primitiveCount, 2u);
    EXPECT_EQ(commands[1].firstVertex, start);
    EXPECT_EQ(commands[1].flags, kCommandBlended);
    EXPECT_EQ(vertexCount, start + 6);
    EXPECT_EQ(commandCount, 2u);
  }
}

}  // namespace
}  // namespace engine

/*
 * Checks how description texts are composed and how description lists are sorted. The text test
 * fills a buffer of kDescriptionTextSize and compares it with a name part plus an unshortened
 * tail. The sort tests put an id in depthStencilFormat, which plays no part in the order they
 * expect, and read the ids back through Order. One compares SortDescriptions with
 * ExchangeSortByListPositions on random lists, the other checks a small list worked out by hand.
 */
#include "renderer/d3d8/device_description.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "renderer/d3d8/direct3d8.h"

namespace engine {
namespace {

TEST(ComposeDescriptionText, ShortensOnlyTheAdapterName) {
  struct Case {
    std::size_t nameLength;
    bool windowed;
    u32 width, height;
    i32 bits;
    std::string expectedTail;
    // Name characters left once the tail has its room in 255. The tail " [TnL HAL] - 1024x768x32"
    // takes 24, so 231 remain and a name of 232 loses one; the windowed tail takes 21 and leaves
    // 234.
    std::size_t expectedNameLength;
  };
  const Case cases[] = {
      {10, false, 1024, 768, 32, " [TnL HAL] - 1024x768x32", 10},
      {10, true, 1024, 768, 32, " [TnL HAL] - Windowed", 10},
      {255 - 24, false, 1024, 768, 32, " [TnL HAL] - 1024x768x32", 255 - 24},
      {255 - 23, false, 1024, 768, 32, " [TnL HAL] - 1024x768x32", 255 - 24},
      // Adapter names that fill the whole 255 characters of the text, or pass it.
      {255, false, 1024, 768, 32, " [TnL HAL] - 1024x768x32", 255 - 24},
      {256, false, 1024, 768, 32, " [TnL HAL] - 1024x768x32", 255 - 24},
      {255, true, 1024, 768, 32, " [TnL HAL] - Windowed", 255 - 21},
      {256, true, 1024, 768, 32, " [TnL HAL] - Windowed", 255 - 21},
      {511, false, 4294967295u, 4294967295u, -1, " [TnL HAL] - -1x-1x-1", 255 - 21},
      {511, true, 0, 0, 0, " [TnL HAL] - Windowed", 255 - 21},
  };
  for (const Case& c : cases) {
    char text[kDescriptionTextSize];
    const std::string name(c.nameLength, 'n');
    // Filling the buffer with a non-zero byte makes a missing terminator show up instead of being
    // hidden by zeros already there.
    std::memset(text, 'x', sizeof text);
    ComposeDescriptionText(name, " [TnL HAL]", c.windowed, c.width, c.height, c.bits, text);
    // This has to stop the test on failure, because building a std::string from unterminated text
    // would read past the buffer.
    ASSERT_NE(std::memchr(text, '\0', sizeof text), nullptr) << c.nameLength;
    EXPECT_EQ(std::string(text), std::string(c.expectedNameLength, 'n') + c.expectedTail) << c.nameLength;
  }
}

// Random descriptions drawn from few values, so that many compare equal.
DeviceDescription* RandomDescription(std::mt19937& random, u32 id) {
  auto* description = new DeviceDescription{};
  description->adapter = random() % 3;
  description->deviceType = 1 + random() % 3;  // 3: neither hardware nor reference
  // Gives 0, 1 or 2, so non-zero values other than 1 also go through the comparison.
  description->fullScreen = static_cast<i32>(random() % 3);
  description->width = 640 + 160 * (random() % 3);
  description->height = 480 + 120 * (random() % 2);
  description->depthStencilFormat = id;  // identifies the record
  return description;
}

// Walks the list from its start and returns the ids, which tell records apart even when their sort
// keys are equal.
std::vector<u32> Order(DescriptionList& list) {
  std::vector<u32> ids;
  list.Rewind();
  while (const DeviceDescription* description = list.Next()) ids.push_back(description->depthStencilFormat);
  return ids;
}

// Equal records must also end up in the same relative order in both lists, since the ids are
// compared. The fixed seed repeats the same 300 lists, of 0 to 69 records, on each run.
TEST(SortDescriptions, MatchesTheExchangeSortOverListPositions) {
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 300; ++trial) {
    const u32 size = random() % 70;
    DescriptionList ours;
    DescriptionList reference;
    for (u32 id = 0; id < size; ++id) {
      DeviceDescription* description = RandomDescription(random, id);
      ours.Append(description);
      // The second list gets its own copy, id included, so the two lists share no record.
      reference.Append(new DeviceDescription(*description));
    }
    SortDescriptions(ours);
    ExchangeSortByListPositions(reference, DescriptionComesAfter);
    ASSERT_EQ(Order(ours), Order(reference)) << "trial " << trial << ", " << size << " descriptions";
  }
}

TEST(SortDescriptions, OrdersByAdapterTypeWindowedWidthAndHeight) {
  struct Sample {
    u32 adapter, deviceType;
    i32 fullScreen;
    u32 width, height;
  };
  const Sample samples[] = {
      {1, d3d::kDeviceHardware, 1, 640, 480}, {0, d3d::kDeviceReference, 1, 800, 600},
      {0, d3d::kDeviceHardware, 1, 800, 480}, {0, d3d::kDeviceHardware, 0, 1024, 768},
      {0, d3d::kDeviceHardware, 1, 640, 600}, {0, d3d::kDeviceHardware, 1, 640, 480},
  };
  DescriptionList list;
  for (u32 i = 0; i < std::size(samples); ++i) {
    auto* description = new DeviceDescription{};
    description->adapter = samples[i].adapter;
    description->deviceType = samples[i].deviceType;
    description->fullScreen = samples[i].fullScreen;
    description->width = samples[i].width;
    description->height = samples[i].height;
    description->depthStencilFormat = i;
    list.Append(description);
  }
  SortDescriptions(list);
  // Sample 3 leads although it is the largest, because windowed precedes full screen within
  // adapter 0's hardware device. Then come 640x480, 640x600 and 800x480 (5, 4, 2), the reference
  // device (1) and adapter 1 (0).
  EXPECT_EQ(Order(list), (std::vector<u32>{3, 5, 4, 2, 1, 0}));
}

}  // namespace
}  // namespace engine

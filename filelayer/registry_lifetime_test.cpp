// A registry that ends before its files, or while it is the File layer's:
// both end in codes, never in freed memory. Its own executable, so that
// valgrind runs these cases alone (ctest filelayer_registry_lifetime_valgrind).
#include <gtest/gtest.h>

#include "filelayer/cz_file.h"
#include "filelayer/pack_mount.h"
#include "filelayer/testing/test_support.h"
#include "testsupport/test_bytes.h"

namespace filelayer {
namespace {

// The two ways a host could leave the File layer reading freed memory; both
// end in codes (these cases also run under ASan and valgrind).
class RegistryLifetimeTest : public testing::Test {
 public:
  RegistryLifetimeTest() : pack_(test::BuildTestPack({{"a.bin", false, testsupport::Noise(64, 4)}}, false)) {}
  test::SettingsGuard settings_;
  std::vector<uint8_t> pack_;
};

TEST_F(RegistryLifetimeTest, AnActiveRegistryThatEndsLeavesTheSettings) {
  {
    PackRegistry registry;
    ASSERT_EQ(MountPackImage(registry, pack_, "data"), 1);
    fileLayerSettings.packRegistry = &registry;
  }
  EXPECT_EQ(fileLayerSettings.packRegistry, nullptr);
  CZFile file;
  EXPECT_EQ(file.Open("data/a.bin", kModeRead), 0);
  EXPECT_EQ(file.error, kErrorNotFound);
  EXPECT_EQ(FileExists("data/a.bin"), 0);

  // A registry that is not the active one leaves the settings alone.
  PackRegistry active;
  fileLayerSettings.packRegistry = &active;
  { PackRegistry other; }
  EXPECT_EQ(fileLayerSettings.packRegistry, &active);
}

TEST_F(RegistryLifetimeTest, AFileThatOutlivesItsRegistryFailsWithACode) {
  CZFile declaredFirst;  // destroyed after the registry: its Close must not touch the pack
  CZFile closedLater;
  std::vector<uint8_t> out(8);
  {
    PackRegistry registry;
    fileLayerSettings.packRegistry = &registry;
    ASSERT_EQ(MountPackImage(registry, pack_, "data"), 1);
    ASSERT_EQ(declaredFirst.Open("data/a.bin", kModeRead), 1);
    ASSERT_EQ(closedLater.Open("data/a.bin", kModeRead), 1);
    ASSERT_EQ(closedLater.Read(out.data(), 8), 1);
    EXPECT_EQ(registry.mountedPacks.At(0)->openSubFiles, 2u);
  }
  EXPECT_FALSE(closedLater.IsOpen());
  EXPECT_EQ(closedLater.Read(out.data(), 8), 0);
  EXPECT_EQ(closedLater.error, kErrorPackGone);
  EXPECT_EQ(closedLater.Close(), 0);
  EXPECT_EQ(closedLater.error, kErrorPackGone);
  EXPECT_EQ(closedLater.Close(), 1) << "the code is reported once";
  // The object opens anew like any other.
  EXPECT_EQ(closedLater.Open("data/a.bin", kModeRead), 0);
  EXPECT_EQ(closedLater.error, kErrorNotFound);
}

TEST_F(RegistryLifetimeTest, UnmountAllDetachesAndClosingFirstStillWorks) {
  PackRegistry registry;
  fileLayerSettings.packRegistry = &registry;
  ASSERT_EQ(MountPackImage(registry, pack_, "data"), 1);
  CZFile closedFirst, stillOpen;
  ASSERT_EQ(closedFirst.Open("data/a.bin", kModeRead), 1);
  ASSERT_EQ(stillOpen.Open("data/a.bin", kModeRead), 1);
  EXPECT_EQ(closedFirst.Close(), 1);
  EXPECT_EQ(registry.mountedPacks.At(0)->openSubFiles, 1u);
  UnmountAll(registry);
  uint8_t byte = 0;
  EXPECT_EQ(stillOpen.Read(&byte, 1), 0);
  EXPECT_EQ(stillOpen.error, kErrorPackGone);
}

}  // namespace
}  // namespace filelayer

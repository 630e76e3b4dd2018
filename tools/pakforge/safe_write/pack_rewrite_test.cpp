#include "tools/pakforge/safe_write/pack_rewrite.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/safe_write/edit_context.h"

namespace {

namespace fs = std::filesystem;
// Answers every stamp with the first one the system gave, so that only the
// pack's bytes can tell that it changed; with moves set, every later stamp
// differs from the first, so that only the stamp can tell.
class FixedStamps : public pakforge::EditFiles {
 public:
  explicit FixedStamps(bool moves) : moves_(moves) {}

  bool Stamp(const fs::path& path, pakforge::FileStamp& stamp, std::string& reason) override {
    if (!first_) {
      first_.emplace();
      if (!EditFiles::Stamp(path, *first_, reason)) return false;
      stamp = *first_;
      return true;
    }
    stamp = *first_;
    if (moves_) ++stamp.modified;
    return true;
  }

 private:
  bool moves_;
  std::optional<pakforge::FileStamp> first_;
};

// A pack of one file and 100 bytes of dead space after it, so that compact
// writes; compacted gets the length without them.
std::vector<uint8_t> PackWithDeadSpace(size_t& compacted) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(
      packformat::BuildPack({{"a.txt", false, testsupport::Bytes("contents of a\n")}}, {}, bytes, error))
      << error;
  compacted = bytes.size();
  bytes.insert(bytes.end(), 100, 0);
  return bytes;
}

// A compact decides at its last moment, after the new pack is written: the
// old pack must still be the file it read, by its stamp and by its header and
// directory, or nothing replaces it and nothing is left beside it.
TEST(PackRewriteTest, TheOldPackIsComparedBeforeTheRename) {
  const struct {
    const char* label;
    bool directoryChanges;  // another tool rewrites the pack's directory at the moment before the rename
    bool stampMoves;        // the pack's stamp differs at that moment
    int status;
  } cases[] = {
      {"nothing changed", false, false, pakforge::kExitSuccess},
      {"the directory changed, the stamp did not", true, false, pakforge::kExitFailure},
      {"the stamp changed, the bytes did not", false, true, pakforge::kExitFailure},
  };
  for (const auto& c : cases) {
    const fs::path folder = testsupport::FreshTestFolder("pack_rewrite_");
    const fs::path pack = folder / "p.pak";
    size_t packSize = 0;
    const std::vector<uint8_t> bytes = PackWithDeadSpace(packSize);
    testsupport::WriteBytes(pack, bytes);
    std::vector<uint8_t> changed = bytes;
    changed[packformat::kHeaderSize] ^= 0x01;  // the root's name CRC

    FixedStamps files(c.stampMoves);
    const pakforge::EditContext context{
        .files = files, .kinds = packformat::SystemPathKinds(), .beforeRename = [&] {
          if (c.directoryChanges) testsupport::WriteBytes(pack, changed);
        }};
    const int status = pakforge::RewritePack(context, pack, {.compactOnly = true},
                                             [](packformat::EditPlan&, std::string&) { return true; });

    EXPECT_EQ(status, c.status) << c.label;
    const std::vector<uint8_t> after = testsupport::ReadBytes(pack);
    if (c.status == pakforge::kExitSuccess) {
      EXPECT_EQ(after.size(), packSize) << c.label;
      EXPECT_TRUE(packformat::VerifyPack(after).problems.empty()) << c.label;
    } else {
      EXPECT_EQ(after, c.directoryChanges ? changed : bytes) << c.label;
    }
    std::vector<std::string> beside;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename() != "p.pak") beside.push_back(entry.path().filename().string());
    }
    EXPECT_TRUE(beside.empty()) << c.label << ": " << beside.front();
    fs::remove_all(folder);
  }
}

#ifndef _WIN32
// Writes the new pack into /dev/full, unbuffered, as a disk that filled up
// at the pack's first byte: the edit names the pack and the system's reason,
// and leaves the pack as it was.
class FullDisk : public pakforge::EditFiles {
 public:
  bool Replace(const fs::path&, const pakforge::WriteContents& writeContents, std::string& error,
               const packformat::PathKinds&, const pakforge::BeforeRename&) override {
    const pakforge::OwnedFile full(std::fopen("/dev/full", "wb"));
    if (full == nullptr) {
      error = "cannot open /dev/full";
      return false;
    }
    std::setvbuf(full.get(), nullptr, _IONBF, 0);
    return writeContents(full.get(), error);
  }
};

TEST(PackRewriteTest, AFullDiskIsReportedWithThePackAndTheSystemsReason) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const fs::path folder = testsupport::FreshTestFolder("pack_rewrite_full_");
  const fs::path pack = folder / "p.pak";
  size_t packSize = 0;
  const std::vector<uint8_t> bytes = PackWithDeadSpace(packSize);
  testsupport::WriteBytes(pack, bytes);

  FullDisk files;
  const pakforge::EditContext context{
      .files = files, .kinds = packformat::SystemPathKinds(), .beforeRename = {}};
  testing::internal::CaptureStderr();
  const int status = pakforge::RewritePack(context, pack, {.compactOnly = true},
                                           [](packformat::EditPlan&, std::string&) { return true; });
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, pakforge::kExitFailure);
  EXPECT_NE(message.find(pack.string() + ": cannot write the directory: " + std::strerror(ENOSPC)),
            std::string::npos)
      << message;
  EXPECT_EQ(testsupport::ReadBytes(pack), bytes);
  fs::remove_all(folder);
}
#endif

}  // namespace

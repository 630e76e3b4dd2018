#include "tools/pakforge/safe_write/pack_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "testsupport/test_files.h"

namespace {

namespace fs = std::filesystem;

// The lock file is read and emptied here with the C library's calls, which
// Windows refuses on a file its holder keeps open for deletion; there the
// whole-program test of two edits names the holder.
#ifndef _WIN32
// Another edit holds the pack's lock (here another lock of this process, which
// the system treats as any other holder): the refusal names the holder's
// process id and program, also when it is met before the holder wrote its id
// into the lock file.
TEST(PackLockTest, TheHolderIsNamedByProcessAndProgram) {
  const struct {
    const char* label;
    bool idNotYetWritten;  // the lock file is empty when the second edit meets the lock
  } cases[] = {
      {"the holder's id is in the lock file", false},
      {"the holder has taken the lock but not yet written its id", true},
  };
  for (const auto& c : cases) {
    const fs::path folder = testsupport::FreshTestFolder("pack_lock_");
    const fs::path pack = folder / "p.pak";
    testsupport::WriteText(pack, "pack");
    const fs::path lockPath = pakforge::LockPathOf(pack);
    pakforge::FileLock holder;
    uint32_t unused = 0;
    std::string reason;
    ASSERT_EQ(holder.Lock(lockPath, false, unused, reason), pakforge::FileLock::Result::kLocked) << reason;
    const std::string id = testsupport::ReadText(lockPath);
    const uint32_t process = static_cast<uint32_t>(std::strtoul(id.c_str(), nullptr, 10));
    ASSERT_NE(process, 0U) << c.label;
    std::thread writer;
    if (c.idNotYetWritten) {
      fs::resize_file(lockPath, 0);
      writer = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        testsupport::WriteText(lockPath, id);
      });
    }

    pakforge::FileLock second;
    std::string error;
    EXPECT_FALSE(pakforge::LockPack(pack, false, second, error)) << c.label;
    if (writer.joinable()) writer.join();
    const std::string program = pakforge::ProgramNameOf(process);
    EXPECT_FALSE(program.empty()) << c.label;
    EXPECT_NE(error.find("(process " + std::to_string(process) + " (" + program + "))"), std::string::npos)
        << c.label << ": " << error;
  }
}

#endif

}  // namespace

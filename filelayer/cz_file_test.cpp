/*
 * Exercises CZFile on plain disk files, with no pack mounted: failed opens, memory images, stream
 * reads and writes, the write buffer and the progress callback. The fixture writes a five-byte
 * file and an empty one into a temporary directory, and the tests open them in different modes and
 * check results, error codes and the object's public fields. Reads outside a memory image fail
 * quietly, while reads past the end of a disk file set an error code. Global settings and the
 * recorded progress calls are shared state, so tests set what they need before opening.
 */
#include "filelayer/cz_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "filelayer/file_settings.h"
#include "filelayer/testing/image_allocation_tracker.h"
#include "filelayer/testing/test_support.h"
#include "testsupport/test_bytes.h"

namespace filelayer {
namespace {

using test::LiveOwnedImages;

const std::vector<uint8_t> kFiveBytes = {'a', 'b', 'c', 'd', 'e'};

class CZFileTest : public testing::Test {
 protected:
  // Other names, such as new.bin and missing.bin, are left absent on purpose, for the cases that
  // need a file that is not there.
  CZFileTest() {
    testsupport::WriteBytes(Path("five.bin"), kFiveBytes);
    testsupport::WriteBytes(Path("empty.bin"), {});
  }
  std::string Path(std::string_view name) const { return directory_.Path(name); }

  // Tests switch on packOnly, forceLoadToMemory or a callback and leave it to this guard to undo
  // that.
  test::SettingsGuard settings_;
  testsupport::TempDirectory directory_;
};

struct OpenFailureCase {
  const char* label;
  const char* name;  // inside the test directory; nullptr for no path, "" for an empty one
  int32_t mode;
  // Also decides loadToMemory: a case with a caller buffer asks for an image, the others open a
  // plain stream.
  uint32_t bufferCapacity;  // 0: no caller buffer
  bool packOnly;
  bool strayEntry;  // pass an entry that lies in no mounted pack
  int32_t expectedError;
};
void PrintTo(const OpenFailureCase& c, std::ostream* out) { *out << c.label; }

class CZFileOpenFailureTest : public CZFileTest, public testing::WithParamInterface<OpenFailureCase> {};

// A failed open must leave nothing behind: the object is not open and the caller's capacity
// variable keeps its value.
TEST_P(CZFileOpenFailureTest, FailsWithItsCodeAndHoldsNothing) {
  const OpenFailureCase& c = GetParam();
  fileLayerSettings.packOnly = c.packOnly;
  // A null name and an empty one both give an empty string here; the call below tells them apart
  // and passes nullptr for the first.
  const std::string path = c.name && c.name[0] ? Path(c.name) : std::string();
  std::vector<uint8_t> buffer(c.bufferCapacity);
  uint32_t capacity = c.bufferCapacity;
  packformat::PackEntry stray{};
  CZFile file;
  EXPECT_EQ(file.Open(c.name ? path.c_str() : nullptr, c.mode, /*loadToMemory=*/c.bufferCapacity != 0, 0,
                      buffer.data(), c.bufferCapacity ? &capacity : nullptr, nullptr, 0,
                      c.strayEntry ? &stray : nullptr),
            0);
  EXPECT_EQ(file.error, c.expectedError);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(capacity, c.bufferCapacity);
}

// The last two cases differ in the mode alone. A read accepts an entry in place of a path and
// fails because no pack owns it, while a write needs a path and reports the missing name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CZFileOpenFailureTest,
    testing::Values(
        OpenFailureCase{"no path and no entry", nullptr, kModeRead, 0, false, false, kErrorNoName},
        OpenFailureCase{"empty path", "", kModeRead, 0, false, false, kErrorNoName},
        // Not found comes before the disk open is even tried.
        OpenFailureCase{"read a missing file", "missing.bin", kModeRead, 0, false, false, kErrorNotFound},
        OpenFailureCase{"write below a missing folder", "no/such.bin", kModeWrite, 0, false, false,
                        kErrorCannotOpen},
        OpenFailureCase{"append below a missing folder", "no/such.bin", kModeAppend, 0, false, false,
                        kErrorCannotOpen},
        OpenFailureCase{"caller buffer one byte short", "five.bin", kModeRead, 4, false, false,
                        kErrorCannotOpen},
        // Writes never come from a pack, so packOnly refuses them too.
        OpenFailureCase{"write under packOnly", "new.bin", kModeWrite, 0, true, false, kErrorNotFound},
        OpenFailureCase{"read an entry of no pack", nullptr, kModeRead, 0, false, true, kErrorNotFound},
        OpenFailureCase{"write with only an entry", nullptr, kModeWrite, 0, false, true, kErrorNoName}));

// The image lies in the caller's buffer and the stream is already closed, so reads are bounded by
// the image size alone.
TEST_F(CZFileTest, MemoryImageReadsStayInsideTheImage) {
  uint8_t buffer[5];
  uint32_t capacity = sizeof buffer;
  CZFile file;
  ASSERT_EQ(file.Open(Path("five.bin").c_str(), kModeRead, 1, 0, buffer, &capacity), 1);
  EXPECT_EQ(capacity, 5u);
  EXPECT_EQ(file.memory, buffer);
  EXPECT_EQ(file.ownsMemory, 0);
  EXPECT_EQ(file.stream, nullptr);

  uint8_t out[10] = {};
  // Ten bytes from a five-byte image are refused as a whole: nothing is delivered in part, the
  // position stays at 0 and no error is set.
  EXPECT_EQ(file.Read(out, 10), 0);
  EXPECT_EQ(file.error, 0);
  EXPECT_EQ(file.Tell(), 0u);
  ASSERT_EQ(file.Read(out, 5), 1);
  EXPECT_EQ(std::memcmp(out, "abcde", 5), 0);

  // Seek is unchecked; the next read finds the position outside.
  for (uint32_t position : {5u, 100u, 0xFFFFFFFFu}) {
    ASSERT_EQ(file.Seek(position), 1);
    EXPECT_EQ(file.Tell(), position);
    EXPECT_EQ(file.Read(out, 1), 0) << position;
    EXPECT_EQ(file.error, 0);
  }
  ASSERT_EQ(file.Seek(3), 1);
  ASSERT_EQ(file.Read(out, 2), 1);
  EXPECT_EQ(std::memcmp(out, "de", 2), 0);
  // A memory image is read-only.
  EXPECT_EQ(file.Write("x", 1), 0);
  EXPECT_EQ(file.error, 0);
}

// The image pointer must not be null even for zero bytes, because a null pointer means that there
// is no image.
TEST_F(CZFileTest, EmptyFileLoadsAsAnEmptyImage) {
  CZFile file;
  ASSERT_EQ(file.Open(Path("empty.bin").c_str(), kModeRead, 1), 1);
  EXPECT_NE(file.memory, nullptr);
  EXPECT_EQ(file.size, 0u);
  uint8_t out;
  EXPECT_EQ(file.Read(&out, 1), 0);
  EXPECT_EQ(file.error, 0);
}

// Reading 3 bytes from position 2 ends exactly at the size of 5. Asking for 6 from the start then
// fails with an error code, which a memory image does not set.
TEST_F(CZFileTest, DiskReadPastTheEndFailsWithCannotRead) {
  CZFile file;
  ASSERT_EQ(file.Open(Path("five.bin").c_str(), kModeRead), 1);
  EXPECT_NE(file.stream, nullptr);
  EXPECT_EQ(file.size, 5u);
  uint8_t out[6];
  ASSERT_EQ(file.Seek(2), 1);
  ASSERT_EQ(file.Read(out, 3), 1);
  EXPECT_EQ(std::memcmp(out, "cde", 3), 0);
  EXPECT_EQ(file.Tell(), 5u);
  ASSERT_EQ(file.Seek(0), 1);
  EXPECT_EQ(file.Read(out, 6), 0);
  EXPECT_EQ(file.error, kErrorCannotRead);
}

// Follows the count of allocated images through a series of opens on one object. A new open
// releases the previous image first, and a buffer given by the caller is neither counted nor
// freed.
TEST_F(CZFileTest, ReopenAndCloseFreeOnlyOwnedImages) {
  const int before = LiveOwnedImages();
  {
    CZFile file;
    ASSERT_EQ(file.Open(Path("five.bin").c_str(), kModeRead, 1), 1);
    EXPECT_EQ(file.ownsMemory, 1);
    EXPECT_EQ(LiveOwnedImages(), before + 1);
    ASSERT_EQ(file.Open(Path("five.bin").c_str(), kModeRead, 1), 1);
    // The count did not rise to two, so the first image was freed by the second open.
    EXPECT_EQ(LiveOwnedImages(), before + 1);

    uint8_t buffer[5];
    uint32_t capacity = sizeof buffer;
    ASSERT_EQ(file.Open(Path("five.bin").c_str(), kModeRead, 1, 0, buffer, &capacity), 1);
    // The new image is the caller's buffer, so the owned one is gone and none has replaced it.
    EXPECT_EQ(LiveOwnedImages(), before);
    file.Close();
    EXPECT_EQ(std::memcmp(buffer, "abcde", 5), 0);  // the caller's buffer is left alone

    ASSERT_EQ(file.Open(Path("five.bin").c_str(), kModeRead, 1), 1);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(LiveOwnedImages(), before);
    // Left open on purpose, so that the end of the block makes the destructor free it.
    ASSERT_EQ(file.Open(Path("five.bin").c_str(), kModeRead, 1), 1);
  }
  EXPECT_EQ(LiveOwnedImages(), before);  // the destructor freed the last one
}

// The global setting turns a plain read into a load to memory, but directDisk in the call takes
// precedence and keeps the stream.
TEST_F(CZFileTest, ForceLoadToMemoryAppliesToReadsWithoutDirectDisk) {
  fileLayerSettings.forceLoadToMemory = 1;
  CZFile file;
  ASSERT_EQ(file.Open(Path("five.bin").c_str(), kModeRead), 1);
  EXPECT_NE(file.memory, nullptr);
  ASSERT_EQ(file.Open(Path("five.bin").c_str(), kModeRead, 0, /*directDisk=*/1), 1);
  EXPECT_EQ(file.memory, nullptr);
  EXPECT_NE(file.stream, nullptr);
}

struct ModeCase {
  int32_t mode;
  bool fileExists;  // five.bin holds "abcde" before the open
  uint32_t sizeAfterOpen;
  const char* contentsAfterWrite;
};
void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << "mode " << c.mode << (c.fileExists ? "" : " new");
}

class CZFileModeTest : public CZFileTest, public testing::WithParamInterface<ModeCase> {};

// The size after opening and the place where "xy" lands tell the modes apart: writing empties the
// file, appending adds at the end, and read-write overwrites from the start.
TEST_P(CZFileModeTest, PicksTheStreamModeOfTheTable) {
  const ModeCase& c = GetParam();
  const std::string path = Path(c.fileExists ? "five.bin" : "new.bin");
  CZFile file;
  ASSERT_EQ(file.Open(path.c_str(), c.mode), 1);
  EXPECT_EQ(file.mode, c.mode);
  EXPECT_EQ(file.size, c.sizeAfterOpen);
  ASSERT_EQ(file.Write("xy", 2), 1);
  // Close before reading the file back, since written bytes may still wait in the stream's buffer.
  ASSERT_EQ(file.Close(), 1);
  const std::vector<uint8_t> contents = testsupport::ReadBytes(path);
  EXPECT_EQ(std::string(contents.begin(), contents.end()), c.contentsAfterWrite);
}

// Read-write keeps the five bytes of an existing file, giving "xycde", and creates the file when
// it is missing.
INSTANTIATE_TEST_SUITE_P(Modes, CZFileModeTest,
                         testing::Values(ModeCase{kModeWrite, true, 0, "xy"},
                                         ModeCase{kModeAppend, true, 5, "abcdexy"},
                                         ModeCase{kModeReadWrite, true, 5, "xycde"},
                                         ModeCase{kModeReadWrite, false, 0, "xy"}));

// What each write leaves: bytes that reached the stream and bytes still buffered.
struct BufferedWrite {
  int32_t length;
  // Taken with ftell after the write, so it counts bytes handed to the stream and not those still
  // in the write buffer.
  long streamPosition;
  uint32_t fill;
};
struct WriteBufferCase {
  const char* label;
  std::vector<BufferedWrite> writes;
};
void PrintTo(const WriteBufferCase& c, std::ostream* out) { *out << c.label; }

class CZFileWriteBufferTest : public CZFileTest, public testing::WithParamInterface<WriteBufferCase> {};

// Checks after each write how the bytes are split between stream and buffer, and at the end that
// the file holds them in order.
TEST_P(CZFileWriteBufferTest, CollectsWritesUntilTheBufferIsFull) {
  uint8_t writeBuffer[16];
  const std::string path = Path("out.bin");
  CZFile file;
  ASSERT_EQ(file.Open(path.c_str(), kModeWrite, 0, 0, nullptr, nullptr, writeBuffer, sizeof writeBuffer), 1);
  std::vector<uint8_t> expected;
  uint8_t next = 0;
  for (const BufferedWrite& write : GetParam().writes) {
    std::vector<uint8_t> bytes(static_cast<size_t>(write.length));
    // Counting values make a lost, repeated or swapped byte visible in the final comparison.
    for (uint8_t& b : bytes) b = next++;
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    ASSERT_EQ(file.Write(bytes.data(), write.length), 1);
    EXPECT_EQ(std::ftell(file.stream), write.streamPosition) << "after " << write.length;
    EXPECT_EQ(file.writeBufferFill, write.fill) << "after " << write.length;
  }
  // The close has to write out what is still buffered, for example the second 10 bytes of the
  // first sequence.
  ASSERT_EQ(file.Close(), 1);
  EXPECT_EQ(testsupport::ReadBytes(path), expected);
}

// The buffer holds 16 bytes. 10 + 10 = 20 does not fit, so the first 10 are flushed and the next
// 10 buffered; 6 + 10 = 16 fits exactly and waits for the next write. A write of 16 goes straight
// to the stream, after the 3 bytes waiting before it: 3 + 16 = 19.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CZFileWriteBufferTest,
    testing::Values(WriteBufferCase{"10 then 10 flushes the first 10", {{10, 0, 10}, {10, 10, 10}}},
                    WriteBufferCase{"16 flushes and goes straight through", {{16, 16, 0}}},
                    WriteBufferCase{"buffered bytes precede a direct write", {{3, 0, 3}, {16, 19, 0}}},
                    WriteBufferCase{"exactly full stays buffered", {{6, 0, 6}, {10, 0, 16}, {1, 16, 1}}}));

// Nothing has been opened. A null pointer or a length of 0 counts as success because there is
// nothing to write, but a real byte fails with kErrorCannotWrite.
TEST_F(CZFileTest, WriteWithNothingToWriteTo) {
  CZFile file;
  EXPECT_EQ(file.Write(nullptr, 5), 1);
  EXPECT_EQ(file.Write("x", 0), 1);
  EXPECT_EQ(file.error, 0);
  EXPECT_EQ(file.Write("x", 1), 0);
  EXPECT_EQ(file.error, kErrorCannotWrite);
  EXPECT_EQ(file.Seek(0), 0);
  EXPECT_EQ(file.Tell(), 0u);
}

// The progress callback's calls, with the stream position before each chunk.
struct ProgressCall {
  int stage;
  // -1 when there is no stream yet, as in the call made at the start of an open.
  long position;
  // Lets the recorded vector be compared directly with the expected one.
  bool operator==(const ProgressCall&) const = default;
};
void PrintTo(const ProgressCall& call, std::ostream* out) {
  *out << "{" << call.stage << ", " << call.position << "}";
}
std::vector<ProgressCall> progressCalls;
// The callback receives the stage alone, so the file whose position it records has to be reachable
// through a global.
const CZFile* watchedFile = nullptr;
void RecordProgress(int stage) {
  progressCalls.push_back({stage, watchedFile && watchedFile->stream ? std::ftell(watchedFile->stream) : -1});
}

struct ProgressCase {
  const char* label;
  uint32_t fileSize;
  int32_t loadToMemory;  // the open's argument; one Read of readLength follows
  int32_t readLength;
  int32_t expectedResult;
  int32_t expectedError;
  std::vector<ProgressCall> expectedCalls;
};
void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.label; }

class CZFileProgressTest : public CZFileTest, public testing::WithParamInterface<ProgressCase> {};

// The callback must come before each chunk, which the recorded stream positions show. A file
// loaded at open makes its calls there, and the Read that follows comes from memory and adds none.
TEST_P(CZFileProgressTest, ReadsInChunksWithOneCallEach) {
  const ProgressCase& c = GetParam();
  const std::vector<uint8_t> contents = testsupport::TextLikeBytes(c.fileSize, 7);
  testsupport::WriteBytes(Path("big.bin"), contents);
  fileLayerSettings.progressCallback = RecordProgress;
  progressCalls.clear();
  CZFile file;
  // Set before the open, because loading reads its chunks during that call.
  watchedFile = &file;
  std::vector<uint8_t> out(static_cast<size_t>(c.readLength));
  int32_t result = file.Open(Path("big.bin").c_str(), kModeRead, c.loadToMemory);
  if (result) result = file.Read(out.data(), c.readLength);
  // The file is local to this test, so the global must not keep pointing at it.
  watchedFile = nullptr;
  EXPECT_EQ(result, c.expectedResult);
  EXPECT_EQ(file.error, c.expectedError);
  EXPECT_EQ(progressCalls, c.expectedCalls);
  if (result) {
    EXPECT_TRUE(std::equal(out.begin(), out.end(), contents.begin()));
  }
}

// A chunk is 409,600 bytes. 1,000,000 bytes take two full chunks and one of 180,800, so three
// calls at 0, 409600 and 819200; exactly one chunk makes one call, with no empty one after it.
INSTANTIATE_TEST_SUITE_P(
    Reads, CZFileProgressTest,
    testing::Values(
        ProgressCase{"read of 1,000,000 bytes",
                     1000000,
                     0,
                     1000000,
                     1,
                     0,
                     {{0, -1}, {1, 0}, {1, 409600}, {1, 819200}}},
        ProgressCase{"load of 1,000,000 bytes",
                     1000000,
                     1,
                     1000000,
                     1,
                     0,
                     {{0, -1}, {1, 0}, {1, 409600}, {1, 819200}}},
        // The second chunk comes up short, so no third one is tried.
        ProgressCase{
            "read past the end", 500000, 0, 1000000, 0, kErrorCannotRead, {{0, -1}, {1, 0}, {1, 409600}}},
        ProgressCase{"read of one chunk exactly", 409600, 0, 409600, 1, 0, {{0, -1}, {1, 0}}}));

// A null path counts as not existing. With packOnly set, a file that is on disk is reported as
// missing, in line with Open, which would refuse it too.
TEST_F(CZFileTest, FileExistsAsksTheDiskUnlessPackOnly) {
  EXPECT_EQ(FileExists(nullptr), 0);
  EXPECT_EQ(FileExists(Path("missing.bin").c_str()), 0);
  EXPECT_EQ(FileExists(Path("five.bin").c_str()), 1);
  fileLayerSettings.packOnly = 1;
  EXPECT_EQ(FileExists(Path("five.bin").c_str()), 0);
}

}  // namespace
}  // namespace filelayer

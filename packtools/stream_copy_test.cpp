#include "packtools/stream_copy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace packformat {
namespace {

using Bytes = std::vector<uint8_t>;

struct RangeCase {
  const char* what;
  uint64_t offset;
  uint64_t length;
  bool ok;
};
void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.what; }  // its name in test listings

const Bytes kSource = testsupport::Noise(300'001, 7);  // not a whole number of buffer pieces
const Bytes kHead = {'H', 'E', 'A', 'D'};
const Bytes kTail = {'T', 'A', 'I', 'L'};

class StreamCopyTest : public testing::TestWithParam<RangeCase> {
 protected:
  // Copies the case's range of `in` between bytes written through the output
  // stream before and after it, and checks what the output file holds. The
  // buffer's size is the piece size of the buffered way; empty, the copy makes it.
  void CopyAndCheck(std::FILE* in, Bytes buffer = Bytes(4096)) {
    const RangeCase& c = GetParam();
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(kHead.data(), 1, kHead.size(), out), kHead.size());
    std::string error;
    uint64_t heard = 0;
    const bool ok =
        CopyStreamRange(in, c.offset, out, c.length, buffer, error, [&](uint64_t bytes) { heard += bytes; });
    ASSERT_EQ(ok, c.ok) << error;
    if (!ok) {
      EXPECT_FALSE(error.empty());
    } else {
      ASSERT_EQ(std::fwrite(kTail.data(), 1, kTail.size(), out), kTail.size());
      Bytes expected = kHead;
      expected.insert(expected.end(), kSource.begin() + static_cast<std::ptrdiff_t>(c.offset),
                      kSource.begin() + static_cast<std::ptrdiff_t>(c.offset + c.length));
      expected.insert(expected.end(), kTail.begin(), kTail.end());
      EXPECT_EQ(testsupport::ReadWholeStream(out), expected);
      EXPECT_EQ(heard, c.length);
    }
    std::fclose(out);
  }
};

// Two files: on Linux the kernel copies between them.
TEST_P(StreamCopyTest, BetweenFiles) {
  std::FILE* in = testsupport::TemporaryFileWith(kSource);
  ASSERT_NE(in, nullptr);
  CopyAndCheck(in);
  std::fclose(in);
}

#ifdef __GLIBC__
// A stream over memory has no file underneath: the bytes go through the buffer.
TEST_P(StreamCopyTest, FromAStreamWithNoFile) {
  for (const size_t bufferSize : {size_t{4096}, size_t{0}}) {
    SCOPED_TRACE(bufferSize);
    Bytes source = kSource;
    std::FILE* in = fmemopen(source.data(), source.size(), "rb");
    ASSERT_NE(in, nullptr);
    CopyAndCheck(in, Bytes(bufferSize));
    std::fclose(in);
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(
    Ranges, StreamCopyTest,
    testing::Values(RangeCase{"whole", 0, kSource.size(), true}, RangeCase{"middle", 1000, 250'000, true},
                    RangeCase{"last_bytes", kSource.size() - 10, 10, true}, RangeCase{"nothing", 5, 0, true},
                    RangeCase{"past_the_end", kSource.size() - 10, 11, false},
                    RangeCase{"starting_past_the_end", kSource.size() + 1, 1, false}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace packformat

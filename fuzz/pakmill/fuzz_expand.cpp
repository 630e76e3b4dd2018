// libFuzzer target: expand over a pack held in memory, from the header and
// directory checks through the entry ranges, LZO decoding and SUMM, with the
// numbered data files kept in memory.
#include <cstddef>
#include <cstdint>

#include "packformat/pack_format.h"
#include "pakmill/expand.h"
#include "pakmill/file_streams_memory.h"
#include "pakmill/platform_fake.h"

namespace {

// Expand allocates and writes unpackedSize bytes per file entry, as the tool
// must; inputs that ask for more than this in total are passed over so that
// the fuzzer's memory stays bounded.
constexpr uint64_t kWrittenBudget = uint64_t{1} << 20;

bool WithinBudget(const uint8_t* data, size_t size) {
  if (size < packformat::kHeaderSize) return true;
  const uint32_t entryCount = packformat::DecodeHeader(data).entryCount;
  if (packformat::DirectoryEnd(entryCount) > size) return true;
  uint64_t written = 0;
  for (uint32_t i = 0; i < entryCount; ++i) {
    const packformat::PackEntry entry =
        packformat::DecodeEntry(data + packformat::kHeaderSize + uint64_t{packformat::kEntrySize} * i);
    if (packformat::EntryKind(entry) != packformat::kKindDirectory) written += entry.unpackedSize;
  }
  return written <= kWrittenBudget;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WithinBudget(data, size)) return 0;
  pakmill::FakePlatform platform;
  pakmill::MemoryFileStreams files;
  pakmill::StringOutput out;
  pakmill::ExpandPackImage({platform, files, out}, {data, size}, "/work/fuzz.pak", "/work/out/");
  return 0;
}

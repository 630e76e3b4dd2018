// libFuzzer target: group (/P) into a hostile pack from hostile numbered data
// files, all kept in memory, and check what group promises about the result.
//
// Input: one option byte, the numbered files, then the pack bytes.
//   option bits 0-2: number of numbered files (0 to 7)
//   option bit 3:    refuse one write (a full disk), chosen by the next byte
//   each numbered file: u16 entry index, u16 length (both little-endian), bytes
//
// What must hold afterwards:
// - group refused the pack (-1) without a refused write: the pack is unchanged;
// - group ran (0): header words 0 to 2 and the pack's old bytes past the
//   directory are unchanged, directoryCrc matches the new directory, and every
//   entry either kept its 24 bytes or is a stored entry whose stored bytes are
//   exactly its numbered file, with a matching dataSum;
// - with no refused write, every file entry with a numbered file was repacked.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "packformat/checksums.h"
#include "packformat/pack_format.h"
#include "pakmill/file_streams_memory.h"
#include "pakmill/group.h"
#include "pakmill/platform_fake.h"

namespace {

using packformat::PackEntry;

constexpr char kPackPath[] = "/work/fuzz.pak";
constexpr char kDataDirectory[] = "/work/out/";

// A broken promise is a finding: stop the way the sanitizers do.
void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_group: %s\n", what);
  std::abort();
}

std::string NumberedPath(uint32_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "%08x.dat", index);
  return std::string(kDataDirectory) + name;
}

struct Input {
  std::map<uint32_t, std::vector<uint8_t>> numbered;  // by entry index
  bool refuseOneWrite = false;
  uint32_t refusedWrite = 0;  // which write, counting from 0
  std::vector<uint8_t> pack;
};

bool TakeU16(const uint8_t*& data, size_t& size, uint32_t& value) {
  if (size < 2) return false;
  value = data[0] | (data[1] << 8);
  data += 2;
  size -= 2;
  return true;
}

bool ParseInput(const uint8_t* data, size_t size, Input& input) {
  if (size < 1) return false;
  const uint8_t options = *data++;
  --size;
  if (options & 0x08) {
    if (size < 1) return false;
    input.refuseOneWrite = true;
    input.refusedWrite = *data++ % 8;
    --size;
  }
  for (int file = 0; file < (options & 0x07); ++file) {
    uint32_t index = 0;
    uint32_t length = 0;
    if (!TakeU16(data, size, index) || !TakeU16(data, size, length)) return false;
    length = std::min<uint32_t>(length, static_cast<uint32_t>(size));
    input.numbered[index].assign(data, data + length);
    data += length;
    size -= length;
  }
  input.pack.assign(data, data + size);
  return true;
}

PackEntry EntryOf(const std::vector<uint8_t>& pack, uint32_t index) {
  return packformat::DecodeEntry(pack.data() + packformat::kHeaderSize +
                                 uint64_t{packformat::kEntrySize} * index);
}

// Whether entry is a stored entry for contents whose bytes lie in what group
// appended to the pack.
bool DescribesAppendedFile(const PackEntry& entry, const std::vector<uint8_t>& contents, size_t oldLength,
                           const std::vector<uint8_t>& after) {
  return packformat::EntryKind(entry) == packformat::kKindStored && entry.unpackedSize == contents.size() &&
         entry.storedSize == contents.size() &&
         entry.dataSum == packformat::Summ(contents.data(), contents.size()) &&
         entry.dataOffset >= oldLength && uint64_t{entry.dataOffset} + contents.size() <= after.size() &&
         std::equal(contents.begin(), contents.end(), after.begin() + entry.dataOffset);
}

void CheckGroupedPack(const Input& input, const std::vector<uint8_t>& after) {
  const std::vector<uint8_t>& before = input.pack;
  Require(after.size() >= before.size(), "the pack shrank");
  Require(std::memcmp(before.data(), after.data(), 12) == 0, "header words 0 to 2 changed");
  const uint32_t entryCount = packformat::DecodeHeader(before.data()).entryCount;
  const uint64_t directoryEnd = packformat::DirectoryEnd(entryCount);
  Require(std::equal(before.begin() + static_cast<std::ptrdiff_t>(directoryEnd), before.end(),
                     after.begin() + static_cast<std::ptrdiff_t>(directoryEnd)),
          "bytes past the directory changed");
  const uint32_t crc =
      packformat::Crc32(after.data() + packformat::kHeaderSize, directoryEnd - packformat::kHeaderSize);
  Require(packformat::DecodeHeader(after.data()).directoryCrc == crc, "directoryCrc does not match");
  for (uint32_t index = 0; index < entryCount; ++index) {
    const size_t offset = packformat::kHeaderSize + size_t{packformat::kEntrySize} * index;
    const bool unchanged =
        std::memcmp(before.data() + offset, after.data() + offset, packformat::kEntrySize) == 0;
    const auto file = input.numbered.find(index);
    const bool packable = file != input.numbered.end() &&
                          packformat::EntryKind(EntryOf(before, index)) != packformat::kKindDirectory;
    if (!unchanged) Require(packable, "an entry changed without a numbered file");
    if (!unchanged || (packable && !input.refuseOneWrite))
      Require(DescribesAppendedFile(EntryOf(after, index), file->second, before.size(), after),
              "an entry does not point at exactly its numbered file's appended bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input;
  if (!ParseInput(data, size, input)) return 0;

  pakmill::FakePlatform platform;
  pakmill::MemoryFileStreams files;
  pakmill::StringOutput out;
  files.files[kPackPath] = input.pack;
  for (const auto& [index, contents] : input.numbered) files.files[NumberedPath(index)] = contents;
  uint32_t writes = 0;
  if (input.refuseOneWrite) {
    files.refuseWrite = [&](const std::string&, uint64_t, size_t) { return writes++ == input.refusedWrite; };
  }

  const int status = pakmill::GroupPack({platform, files, out}, kPackPath, kDataDirectory);
  const std::vector<uint8_t>& after = files.files[kPackPath];
  if (status != 0) {
    // A refused write may have been the directory's own: nothing more to check.
    if (!input.refuseOneWrite) Require(after == input.pack, "a refused pack was changed");
    return 0;
  }
  CheckGroupedPack(input, after);
  return 0;
}

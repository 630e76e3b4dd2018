// Writes the seed corpus of fuzz_expand: a few small packs made by the pack
// writer, sound and damaged. Usage: make_expand_seeds <directory>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "packtools/pack_writer.h"
#include "testsupport/test_bytes.h"

namespace {

using packformat::PackEntry;

using testsupport::Bytes;

std::vector<uint8_t> Build(const std::vector<packformat::PackItem>& items, bool compress) {
  std::vector<uint8_t> pack;
  std::string error;
  if (!packformat::BuildPack(items, {.compress = compress}, pack, error))
    std::fprintf(stderr, "%s\n", error.c_str());
  return pack;
}

// Changes one entry and refreshes the directory CRC, as a careless tool might.
std::vector<uint8_t> Patched(std::vector<uint8_t> pack, uint32_t index, void (*patch)(PackEntry&)) {
  PackEntry entry = packformat::EntryAt(pack, index);
  patch(entry);
  packformat::SetEntryAt(pack, index, entry);
  packformat::RefreshDirectoryCrc(pack);
  return pack;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_expand_seeds <directory>\n");
    return 2;
  }
  std::string repeated;
  for (int i = 0; i < 300; ++i) repeated += "sky" + std::to_string(i % 7);
  const std::vector<packformat::PackItem> tree = {
      {"textures/sky.bmp", false, Bytes(repeated)},
      {"readme.txt", false, Bytes("hello")},
      {"empty.bin", false, {}},
      {"music", true, {}},
  };
  const std::vector<uint8_t> compressed = Build(tree, true);
  // Breadth first by name: 0 root, 1 empty.bin, 2 music, 3 readme.txt,
  // 4 textures, 5 textures/sky.bmp (compressed).
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
      {"stored.pak", Build(tree, false)},
      {"compressed.pak", compressed},
      {"root-only.pak", Build({}, false)},
      {"cut-stream.pak", Patched(compressed, 5, [](PackEntry& e) { e.storedSize /= 2; })},
      {"unknown-kind.pak", Patched(compressed, 3, [](PackEntry& e) { e.flags = 2; })},
      {"past-the-end.pak", Patched(compressed, 3, [](PackEntry& e) { e.dataOffset = 0xFFFFFFF0u; })},
  };
  std::filesystem::create_directories(argv[1]);
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(std::filesystem::path(argv[1]) / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}

#include "filelayer/testing/test_support.h"

#include <fstream>
#include <random>

#include "filelayer/pack_mount.h"

namespace filelayer::test {

TempDirectory::TempDirectory() {
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  do {
    root_ = base / ("filelayer-" + std::to_string(random()) + "-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(root_));
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TempDirectory::Path(std::string_view name) const { return (root_ / name).string(); }

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> TextLikeBytes(size_t size, uint32_t seed) {
  static constexpr std::string_view kWords[] = {"dusk ", "run ", "gate ",  "mill ",  "pack ", "sky ",
                                                "tga ",  "map ", "floor ", "level ", "\n",    "the "};
  std::minstd_rand generator(seed + 1);
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    const uint32_t draw = static_cast<uint32_t>(generator());
    if (draw % 5 == 0) {
      bytes.push_back(static_cast<uint8_t>(draw >> 8));  // a byte no word holds
      continue;
    }
    const std::string_view word = kWords[(draw >> 3) % std::size(kWords)];
    for (char c : word) {
      if (bytes.size() == size) break;
      bytes.push_back(static_cast<uint8_t>(c));
    }
  }
  return bytes;
}

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(generator() >> 24);
  return bytes;
}

std::vector<uint8_t> BuildTestPack(const std::vector<packformat::PackItem>& items, bool compress) {
  packformat::PackBuildOptions options;
  options.compress = compress;
  std::vector<uint8_t> pack;
  std::string error;
  if (!packformat::BuildPack(items, options, pack, error)) return {};
  return pack;
}

const char* MountKindName(MountKind kind) {
  switch (kind) {
    case MountKind::kDiskFile:
      return "DiskFile";
    case MountKind::kLoadedFile:
      return "LoadedFile";
    case MountKind::kImage:
      return "Image";
  }
  return "";
}

int32_t MountTestPack(PackRegistry& registry, const TempDirectory& directory, MountKind kind,
                      const std::vector<uint8_t>& pack, std::string_view mountPath,
                      const std::vector<std::string>& preloadNames) {
  if (kind == MountKind::kImage) return MountPackImage(registry, pack, mountPath, preloadNames);
  const std::string path = directory.Path("sample.pak");
  WriteFileBytes(path, pack);
  MountOptions options;
  options.loadToMemory = kind == MountKind::kLoadedFile;
  options.preloadNames = preloadNames;
  return MountPackFile(registry, path.c_str(), mountPath, options);
}

}  // namespace filelayer::test

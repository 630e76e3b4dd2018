// Writes a flat tree of semi-compressible files for the pack tool benchmarks:
// text made of phrases over a small generated vocabulary, broken up by runs of
// random bytes, so that LZO1X-1 shrinks it to about 47%.
//
//   make_bench_tree <folder> <file count> <MiB per file>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// xorshift64*: fast, and the same bytes on every machine.
struct Random {
  uint64_t state;
  uint32_t Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<uint32_t>((state * 2685821657736338717ull) >> 32);
  }
};

// Phrases of a few words each; few enough that a phrase's last use usually
// lies within LZO1X's match window.
std::vector<std::string> MakePhrases(Random& random) {
  std::vector<std::string> words(256);
  for (std::string& word : words) {
    const size_t length = 2 + random.Next() % 9;
    for (size_t i = 0; i < length; ++i) word.push_back(static_cast<char>('a' + random.Next() % 26));
  }
  std::vector<std::string> phrases(256);
  for (std::string& phrase : phrases) {
    const size_t count = 2 + random.Next() % 6;
    for (size_t i = 0; i < count; ++i) phrase += words[random.Next() % words.size()] + ' ';
  }
  return phrases;
}

void FillChunk(Random& random, const std::vector<std::string>& phrases, std::vector<uint8_t>& chunk) {
  chunk.clear();
  while (chunk.size() < (size_t{1} << 20)) {
    if (random.Next() % 5 == 0) {
      // A run of noise, as in the binary parts of game data.
      const size_t length = 8 + random.Next() % 56;
      for (size_t i = 0; i < length; ++i) chunk.push_back(static_cast<uint8_t>(random.Next()));
    } else {
      const std::string& phrase = phrases[random.Next() % phrases.size()];
      chunk.insert(chunk.end(), phrase.begin(), phrase.end());
    }
  }
  chunk.resize(size_t{1} << 20);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("Usage: make_bench_tree <folder> <file count> <MiB per file>\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const long files = std::atol(argv[2]);
  const long mebibytes = std::atol(argv[3]);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  Random random{0x9E3779B97F4A7C15ull};
  const std::vector<std::string> phrases = MakePhrases(random);
  std::vector<uint8_t> chunk;
  for (long file = 0; file < files; ++file) {
    char name[32];
    std::snprintf(name, sizeof name, "file%03ld.bin", file);
    const std::string path = (folder / name).string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
      std::fprintf(stderr, "make_bench_tree: cannot create %s\n", path.c_str());
      return 1;
    }
    bool written = true;
    for (long mib = 0; mib < mebibytes && written; ++mib) {
      FillChunk(random, phrases, chunk);
      written = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
    }
    if (std::fclose(out) != 0 || !written) {
      std::fprintf(stderr, "make_bench_tree: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

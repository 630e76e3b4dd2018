// Writes the launcher's artwork: make_artwork <directory>
//   <directory>/side_picture.bmp  164 x 314, 24 bits per pixel
//   <directory>/duskgate.ico      48, 32, 24 and 16 px at 16 colours, 256 colours and 32 bpp
#include <cstdio>
#include <string>

#include "launcher/resources/artwork.h"

namespace {

// Succeeds only when every byte was accepted and the close worked, since buffered data may fail
// only when flushed. fclose stands first in the condition so that a short write still closes the
// file.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_artwork <directory>\n");
    return 2;
  }
  const std::string directory = argv[1];
  std::vector<artwork::Image> icons;
  // The order given here becomes the order in the icon's directory; the test that compares the
  // committed file uses the same one.
  for (int size : {48, 32, 24, 16}) icons.push_back(artwork::DrawIcon(size));
  // The icon is not written if the picture fails.
  if (!WriteFile(directory + "/side_picture.bmp", artwork::EncodeBmp24(artwork::DrawSidePicture(164, 314))) ||
      !WriteFile(directory + "/duskgate.ico", artwork::EncodeIcon(icons))) {
    std::perror("make_artwork");
    return 1;
  }
  return 0;
}

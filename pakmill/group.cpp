#include "pakmill/group.h"

#include "packformat/checksums.h"
#include "packformat/pack_format.h"
#include "packformat/pack_tree.h"
#include "pakmill/heap_buffer.h"
#include "pakmill/messages.h"
#include "pakmill/path_text.h"

namespace pakmill {
namespace {

using packformat::PackEntry;

// Offsets and sizes in an entry are u32: no appended byte may lie past this.
constexpr uint64_t kLargestPackOffset = 0xFFFFFFFFu;

// Reads header and directory into image. False, with a message naming the
// pack, when the pack is too short for them or they cannot be read.
bool ReadDirectoryImage(const ToolContext& context, FileStream& pack, const char* packPath, HeapBuffer& image,
                        uint32_t& entryCount) {
  MessageOutput& out = context.out;
  uint8_t header[packformat::kHeaderSize];
  if (pack.Read(header, sizeof header) != sizeof header) {
    out.Printf(kPackTooShortForHeader, packPath);
    return false;
  }
  entryCount = packformat::DecodeHeader(header).entryCount;
  const int64_t packLength = pack.SeekToEnd() ? pack.Position() : -1;
  if (packLength < 0) {
    out.Printf(kCannotReadDirectory, packPath);
    return false;
  }
  if (packformat::CheckDirectoryFit(static_cast<uint64_t>(packLength), entryCount) !=
      packformat::DirectoryFit::kFits) {
    out.Printf(kPackTooShortForDirectory, packPath);
    return false;
  }
  const uint64_t imageLength = packformat::DirectoryEnd(entryCount);
  if (!image.Allocate(imageLength)) {
    out.Printf(kNotEnoughMemory, packPath);
    return false;
  }
  if (!pack.SeekTo(0) || pack.Read(image.data(), static_cast<size_t>(imageLength)) != imageLength) {
    out.Printf(kCannotReadDirectory, packPath);
    return false;
  }
  return true;
}

// Numbered files travel to the pack in pieces of this many bytes: small
// enough that each piece is still in the cache when it is summed and written,
// large enough that the system calls cost little. A multiple of 4, so that the
// SUMM of the pieces adds up to the SUMM of the file.
constexpr size_t kGroupPiece = size_t{256} << 10;
static_assert(kGroupPiece % 4 == 0);

// Copies length bytes from file to the end of pack through piece, summing
// them on the way. Returns false when the file came up short (nothing is
// reported) and sets appendFailed when the pack did not take a piece.
bool AppendInPieces(FileStream& file, FileStream& pack, uint64_t length, HeapBuffer& piece, uint32_t& sum,
                    bool& appendFailed) {
  sum = 0;
  for (uint64_t left = length; left > 0;) {
    const size_t size = left < kGroupPiece ? static_cast<size_t>(left) : kGroupPiece;
    if (file.Read(piece.data(), size) != size) return false;
    sum += packformat::Summ(piece.data(), size);
    if (!pack.Write(piece.data(), size)) {
      appendFailed = true;
      return false;
    }
    left -= size;
  }
  return true;
}

// Appends the numbered data file name to the pack and points entry at it as a
// stored file. A missing or unreadable file is skipped silently; a file that
// would not fit the pack's u32 offsets, or whose append fails, is reported. The
// entry changes only after the whole file reached the pack; true when it did.
bool PackDataFile(const ToolContext& context, FileStream& pack, const char* name, HeapBuffer& piece,
                  PackEntry& entry) {
  MessageOutput& out = context.out;
  std::unique_ptr<FileStream> file = context.files.Open(name, FileMode::kRead);
  if (!file || !file->SeekToEnd()) return false;
  const int64_t length = file->Position();
  if (length < 0 || !file->SeekTo(0)) return false;
  const int64_t dataOffset = pack.SeekToEnd() ? pack.Position() : -1;
  if (dataOffset < 0) {
    out.Printf(kCannotAppend, name);
    return false;
  }
  if (static_cast<uint64_t>(length) > kLargestPackOffset ||
      static_cast<uint64_t>(dataOffset) + static_cast<uint64_t>(length) > kLargestPackOffset) {
    out.Printf(kDataFileTooLarge, name);
    return false;
  }
  uint32_t sum = 0;
  bool appendFailed = false;
  if (!AppendInPieces(*file, pack, static_cast<uint64_t>(length), piece, sum, appendFailed)) {
    if (appendFailed) out.Printf(kCannotAppend, name);
    return false;
  }
  // Clearing the whole u32 at offset 4 clears flags, the zero byte and
  // preloadSlot: the entry becomes a stored file.
  entry.flags = 0;
  entry.reserved = 0;
  entry.preloadSlot = 0;
  entry.unpackedSize = static_cast<uint32_t>(length);
  entry.storedSize = static_cast<uint32_t>(length);
  entry.dataSum = sum;
  entry.dataOffset = static_cast<uint32_t>(dataOffset);
  file->Close();
  out.Printf(kDataFileName, name);
  return true;
}

}  // namespace

int GroupPack(const ToolContext& context, const char* packPath, const char* dataDirectory) {
  MessageOutput& out = context.out;
  std::unique_ptr<FileStream> pack = context.files.Open(packPath, FileMode::kReadWrite);
  if (!pack) {
    out.Printf(kCannotOpenPackForGroup, packPath);
    return -1;
  }
  HeapBuffer image;
  uint32_t entryCount = 0;
  if (!ReadDirectoryImage(context, *pack, packPath, image, entryCount)) return -1;
  out.Write(kPacking);

  uint8_t* directory = image.data() + packformat::kHeaderSize;
  HeapBuffer piece;  // one piece buffer for every numbered file
  if (!piece.Reserve(kGroupPiece)) {
    out.Printf(kNotEnoughMemory, packPath);
    return -1;
  }
  for (uint32_t index = 0; index < entryCount; ++index) {
    uint8_t* bytes = directory + uint64_t{packformat::kEntrySize} * index;
    PackEntry entry = packformat::DecodeEntry(bytes);
    if (packformat::EntryKind(entry) == packformat::kKindDirectory) continue;
    char name[kMaxPath];
    // The data directory was measured at start-up, so the name always fits.
    if (!NumberedFileName(dataDirectory, index, name, sizeof name)) continue;
    if (PackDataFile(context, *pack, name, piece, entry)) packformat::EncodeEntry(entry, bytes);
  }

  const size_t directoryLength = static_cast<size_t>(uint64_t{packformat::kEntrySize} * entryCount);
  packformat::PackHeader header = packformat::DecodeHeader(image.data());
  header.directoryCrc = packformat::Crc32(directory, directoryLength);
  packformat::EncodeHeader(header, image.data());
  const size_t imageLength = packformat::kHeaderSize + directoryLength;
  const bool written = pack->SeekTo(0) && pack->Write(image.data(), imageLength);
  if (!pack->Close() || !written) {
    out.Printf(kCannotWriteDirectory, packPath);
    return -1;
  }
  return 0;
}

}  // namespace pakmill

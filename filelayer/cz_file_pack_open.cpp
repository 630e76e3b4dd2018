// The pack branch of CZFile::Open: finding the entry in the mounted packs and
// filling the object from it as a sub-file, a loaded copy or a decompressed
// image.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "filelayer/cz_file.h"
#include "filelayer/file_settings.h"
#include "filelayer/pack_registry.h"
#include "packformat/checksums.h"
#include "packformat/lzo_codec.h"
#include "packformat/pack_tree.h"

namespace filelayer {
namespace {

// A log line to the host's callback, or to standard output when it set none.
void LogLine(const std::string& line) {
  if (fileLayerSettings.logCallback) {
    fileLayerSettings.logCallback(line.c_str());
  } else {
    std::fputs(line.c_str(), stdout);
  }
}

}  // namespace

void CZFile::FindPackEntry(const OpenRequest& request) {
  PackRegistry& registry = *fileLayerSettings.packRegistry;
  if (request.packEntry) {
    if (MountedPack* owner = registry.FindPackOfEntry(request.packEntry)) {
      pack = owner;
      entry = request.packEntry;
    }
  } else {
    entry = registry.FindFirstEntry(request.path, &pack);
  }
  // A directory is never opened from a pack.
  if (entry && packformat::IsDirectory(*entry)) {
    pack = nullptr;
    entry = nullptr;
  }
  subPosition = 0;
}

int32_t CZFile::OpenPackEntry(const OpenRequest& request) {
  if (packformat::IsCompressed(*entry)) return OpenCompressedEntry(request);
  return OpenStoredEntry(request);
}

int32_t CZFile::DecompressIntoImage(const uint8_t* source, uint32_t sourceSize) {
  size_t decoded = 0;
  // A stream that ends early would leave part of the image unwritten.
  if (!packformat::Lzo1xDecompress(source, sourceSize, memory, size, &decoded) || decoded != size) {
    return Fail(kErrorCannotRead);
  }
  pack = nullptr;
  entry = nullptr;
  return 1;
}

int32_t CZFile::OpenCompressedEntry(const OpenRequest& request) {
  mode = request.mode;
  memoryPosition = 0;
  size = entry->unpackedSize;
  CZFile& packFile = pack->packFile;

  // The whole pack is in memory: decode straight from its image.
  if (packFile.memory) {
    if (const int32_t code = TakeImage(request.buffer, request.bufferSize, size)) return Fail(code);
    if (!packformat::DataRangeInside(*entry, entry->storedSize, packFile.size)) return Fail(kErrorCannotRead);
    if (pack->registry.checkDataSum &&
        packformat::Summ(packFile.memory + entry->dataOffset, entry->storedSize) != entry->dataSum) {
      return Fail(kErrorDataSumMismatch);
    }
    return DecompressIntoImage(packFile.memory + entry->dataOffset, entry->storedSize);
  }

  // The stored bytes are in the preload cache: check them before use.
  if (entry->flags & packformat::kFlagPreloaded) {
    if (const int32_t code = TakeImage(request.buffer, request.bufferSize, size)) return Fail(code);
    const uint8_t* data = pack->PreloadedData(entry);
    if (data && packformat::Summ(data, entry->storedSize) == entry->dataSum) {
      return DecompressIntoImage(data, entry->storedSize);
    }
    return DropPreloadSlotAndRetry(request);
  }

  // Read from the pack file and decode in place: the stored bytes go to the
  // highest 64-byte multiple that lets them end inside the one buffer.
  const uint64_t capacity = packformat::InPlaceCapacity(size);
  if (const int32_t code = TakeImage(request.buffer, request.bufferSize, capacity)) return Fail(code);
  const uint32_t storedSize = entry->storedSize;
  if (storedSize > capacity) return Fail(kErrorCannotRead);
  uint8_t* stored = memory + (capacity - storedSize) / 64 * 64;
  if (!packFile.SeekForRead(entry->dataOffset) || !packFile.ReadBytes(stored, storedSize)) {
    return Fail(kErrorCannotRead);
  }
  if (packformat::Summ(stored, storedSize) != entry->dataSum) return Fail(kErrorCannotRead);
  return DecompressIntoImage(stored, storedSize);
}

int32_t CZFile::OpenStoredEntry(const OpenRequest& request) {
  size = entry->unpackedSize;
  mode = request.mode;
  if (!request.loadToMemory) {
    if (pack->registry.checkDataSum) {
      if (const int32_t code = CheckStoredDataSum()) return Fail(code);
    }
    // A sub-file reads through the pack until it closes: the pack stays mounted.
    pack->AttachSubFile(this);
    return 1;
  }

  if (const int32_t code = TakeImage(request.buffer, request.bufferSize, size)) return Fail(code);
  memoryPosition = 0;
  if (entry->flags & packformat::kFlagPreloaded) {
    const uint8_t* data = pack->PreloadedData(entry);
    if (!data) return DropPreloadSlotAndRetry(request);
    std::memcpy(memory, data, size);
  } else {
    CZFile& packFile = pack->packFile;
    if (!packFile.SeekForRead(entry->dataOffset) || !packFile.ReadBytes(memory, size))
      return Fail(kErrorCannotRead);
  }
  // A stored entry's bytes are its contents, so the copy is what dataSum sums.
  if (pack->registry.checkDataSum &&
      (entry->storedSize != size || packformat::Summ(memory, size) != entry->dataSum)) {
    return Fail(kErrorDataSumMismatch);
  }
  pack = nullptr;
  entry = nullptr;
  return 1;
}

int32_t CZFile::CheckStoredDataSum() {
  // Whole 4-byte words per piece, so that the pieces' sums add up to the entry's.
  constexpr uint32_t kPiece = 64 * 1024;
  CZFile& packFile = pack->packFile;
  std::vector<uint8_t> piece(std::min(entry->storedSize, kPiece));
  if (!packFile.SeekForRead(entry->dataOffset)) return kErrorCannotRead;
  uint32_t sum = 0;
  for (uint32_t done = 0; done < entry->storedSize;) {
    const uint32_t length = std::min(entry->storedSize - done, kPiece);
    if (!packFile.ReadBytes(piece.data(), length)) return kErrorCannotRead;
    sum += packformat::Summ(piece.data(), length);
    done += length;
  }
  return sum == entry->dataSum ? 0 : kErrorDataSumMismatch;
}

int32_t CZFile::DropPreloadSlotAndRetry(const OpenRequest& request) {
  if (pack->DropPreloadSlot(entry)) {
    LogLine(std::string("CZFile::Open err 23 (bad preload cache) ") + (request.path ? request.path : "") +
            "\n");
  }
  pack = nullptr;
  entry = nullptr;
  // Taking the image wrote the entry's size into the caller's capacity
  // variable; the retry must see the capacity the caller gave.
  if (request.bufferSize) *request.bufferSize = request.bufferCapacity;
  // The entry no longer carries the preloaded flag, so the retry reads the pack file.
  return Open(request.path, request.mode, request.loadToMemory, request.directDisk, request.buffer,
              request.bufferSize, request.writeBuffer, request.writeBufferSize, request.packEntry);
}

}  // namespace filelayer

/*
 * Gives reading, writing and seeking one face over three sources: a C stream, a memory image and a
 * stretch of a mounted pack's file. Open settles the request, looks in the packs, then falls back
 * to the disk; success leaves stream, memory or pack set, and later calls choose their path by
 * testing those fields. A sub-file reads through its pack's own CZFile, whose position it shares
 * with other sub-files, so it puts that position right before reading. Opens that fail here go
 * through Fail, which closes whatever was half open and then stores the code.
 */
#include "filelayer/cz_file.h"

#include <cstring>
#include <new>

#include "filelayer/disk_stream.h"
#include "filelayer/file_settings.h"
#include "filelayer/pack_registry.h"

namespace filelayer {
namespace {

// The C stream mode for an open mode; mode 8 depends on whether the file exists.
const char* StreamMode(int32_t mode, int32_t exists) {
  // The modes are all binary: in text mode Windows would translate line ends, and sizes and
  // positions would no longer count bytes.
  switch (mode) {
    case kModeWrite:
      return "wb";
    case kModeAppend:
      return "ab";
    case kModeReadWrite:
      return exists ? "r+b" : "w+b";
    default:
      return "rb";
  }
}

}  // namespace

// Open begins by closing, so the fields Close tests must start empty; a stray stream or memory
// pointer would be closed or freed.
CZFile::CZFile(uint32_t tagValue)
    : tag(tagValue),
      error(0),
      stream(nullptr),
      size(0),
      mode(0),
      pack(nullptr),
      entry(nullptr),
      subPosition(0),
      memory(nullptr),
      ownsMemory(0),
      memoryPosition(0),
      writeBuffer(nullptr),
      writeBufferSize(0),
      writeBufferFill(0),
      packGone(0) {}

CZFile::~CZFile() { CloseAndReset(); }

void CZFile::CloseAndReset() {
  // Close comes before the clearing because it still needs the write buffer to flush, mode to
  // judge a failed fclose and ownsMemory to free the image. Its result is dropped, so a caller who
  // must know whether the last bytes were written calls Close first.
  Close();
  error = 0;
  size = 0;
  mode = 0;
  ownsMemory = 0;
  writeBuffer = nullptr;
  writeBufferSize = 0;
  writeBufferFill = 0;
}

int32_t CZFile::Fail(int32_t code) {
  // A failing open may hold the pack it looked in; only an open sub-file counts in it.
  pack = nullptr;
  entry = nullptr;
  Close();
  // Set after Close, which may store a code of its own.
  error = code;
  return 0;
}

int32_t CZFile::Open(const char* path, int32_t openMode, int32_t loadToMemory, int32_t directDisk,
                     uint8_t* buffer, uint32_t* bufferSize, uint8_t* newWriteBuffer,
                     int32_t newWriteBufferSize, packformat::PackEntry* packEntry) {
  const FileLayerSettings& settings = fileLayerSettings;
  if (settings.progressCallback) settings.progressCallback(0);
  CloseAndReset();

  int32_t exists = 1;
  if (!packEntry) {
    if (!path || path[0] == '\0') return Fail(kErrorNoName);
    // Asked before any stream is opened, since opening for writing could itself create the file.
    exists = FileExists(path);
  }

  if (openMode == kModeRead) {
    if (!exists) return Fail(kErrorNotFound);
    if (!directDisk && settings.forceLoadToMemory) loadToMemory = 1;
  } else {
    loadToMemory = 0;
    // A negative capacity would make every later comparison meaningless.
    if (openMode == kModeWrite && newWriteBuffer && newWriteBufferSize > 0) {
      writeBuffer = newWriteBuffer;
      writeBufferSize = newWriteBufferSize;
    }
  }

  if (!bufferSize) buffer = nullptr;
  const OpenRequest request{path,
                            openMode,
                            loadToMemory,
                            directDisk,
                            buffer,
                            bufferSize,
                            bufferSize ? *bufferSize : 0u,
                            newWriteBuffer,
                            newWriteBufferSize,
                            packEntry};

  pack = nullptr;
  entry = nullptr;
  if (openMode == kModeRead && !directDisk && settings.packRegistry) FindPackEntry(request);
  // Packs are searched only for reads without directDisk, so under packOnly a write or a
  // directDisk open also ends here with kErrorNotFound.
  if (settings.packOnly && !entry) return Fail(kErrorNotFound);
  if (entry) return OpenPackEntry(request);
  return OpenFromDisk(request, exists);
}

int32_t CZFile::OpenFromDisk(const OpenRequest& request, int32_t exists) {
  // An entry that no mounted pack holds leaves nothing to open on disk.
  if (!request.path || request.path[0] == '\0') {
    return Fail(request.mode == kModeRead ? kErrorNotFound : kErrorNoName);
  }
  stream = std::fopen(request.path, StreamMode(request.mode, exists));
  if (!stream) return Fail(kErrorCannotOpen);
  return TakeStream(request);
}

int32_t CZFile::OpenStream(std::FILE* opened, int32_t loadToMemory) {
  CloseAndReset();
  stream = opened;
  if (!stream) return Fail(kErrorCannotOpen);
  const OpenRequest request{nullptr, kModeRead, loadToMemory, 1, nullptr, nullptr, 0u, nullptr, 0, nullptr};
  return TakeStream(request);
}

int32_t CZFile::TakeStream(const OpenRequest& request) {
  uint64_t length = 0;
  // A length past 4 GiB cannot be described by `size`.
  if (!StreamLength(stream, &length) || length > UINT32_MAX) return Fail(kErrorCannotOpen);
  size = static_cast<uint32_t>(length);
  mode = request.mode;
  if (!request.loadToMemory) return 1;

  // size must be set by now, as TakeImage reports it through bufferSize. A caller's buffer of 100
  // bytes for a 150-byte file fails with kErrorCannotOpen.
  if (const int32_t code = TakeImage(request.buffer, request.bufferSize, size)) return Fail(code);
  if (!ReadChunked(stream, memory, size, fileLayerSettings.progressCallback)) return Fail(kErrorCannotRead);
  // From here the image alone serves reads, so the disk file need not stay open.
  std::fclose(stream);
  stream = nullptr;
  memoryPosition = 0;
  return 1;
}

int32_t CZFile::TakeImage(uint8_t* buffer, uint32_t* bufferSize, uint64_t needed) {
  if (buffer) {
    if (*bufferSize < needed) return kErrorCannotOpen;
    *bufferSize = size;
    memory = buffer;
    ownsMemory = 0;
    return 0;
  }
  // Matters where size_t has 32 bits: the cast below would otherwise cut the length short and
  // allocate too little.
  if (needed > SIZE_MAX) return kErrorCannotRead;
  memory = new (std::nothrow) uint8_t[static_cast<size_t>(needed)];
  if (!memory) return kErrorCannotRead;
  ownsMemory = 1;
  return 0;
}

int32_t CZFile::OpenImage(uint8_t* image, uint32_t imageSize) {
  CloseAndReset();
  if (!image) return Fail(kErrorNoName);
  memory = image;
  size = imageSize;
  mode = kModeRead;
  return 1;
}

int32_t CZFile::Read(void* destination, int32_t length) {
  if (packGone) {
    error = kErrorPackGone;
    return 0;
  }
  if (!destination || length <= 0) return 1;
  return ReadBytes(static_cast<uint8_t*>(destination), static_cast<uint64_t>(length));
}

int32_t CZFile::ReadBytes(uint8_t* destination, uint64_t length) {
  if (length == 0) return 1;
  if (pack) {
    // Summed in 64 bits: position 4294967290 plus 10 would wrap to 4 in 32 bits and pass as inside
    // the entry.
    if (uint64_t{subPosition} + length > size) return 0;
    CZFile& packFile = pack->packFile;
    const uint64_t start = uint64_t{entry->dataOffset} + subPosition;
    if (start > UINT32_MAX || !packFile.SeekForRead(static_cast<uint32_t>(start))) {
      error = kErrorCannotRead;
      return 0;
    }
    const int32_t result = packFile.ReadBytes(destination, length);
    // Taken from where the pack file now stands, so it stays right after a failed read too. With
    // dataOffset 1000 and subPosition 20, reading 30 bytes runs from 1020 to 1050 and leaves
    // subPosition at 50.
    subPosition = packFile.Tell() - entry->dataOffset;
    if (!result) error = kErrorCannotRead;
    return result;
  }
  if (memory) {
    if (uint64_t{memoryPosition} + length > size) return 0;
    std::memcpy(destination, memory + memoryPosition, static_cast<size_t>(length));
    memoryPosition += static_cast<uint32_t>(length);
    return 1;
  }
  if (!stream || !ReadChunked(stream, destination, length, fileLayerSettings.progressCallback)) {
    error = kErrorCannotRead;
    return 0;
  }
  return 1;
}

int32_t CZFile::Write(const void* source, int32_t length) {
  if (memory) return 0;
  if (!source || length <= 0) return 1;
  // A sub-file has no stream of its own: there is nothing to write to.
  if (!stream) {
    error = kErrorCannotWrite;
    return 0;
  }
  if (WriteBufferAttached()) {
    // Only a write smaller than the whole buffer is held back. With capacity 100 and 80 bytes
    // waiting, 20 more just fit, while 30 more flush the 80 first and then wait alone. A write of
    // 100 or more flushes and goes straight to the stream, which keeps the bytes in order.
    if (length < writeBufferSize) {
      if (uint64_t{writeBufferFill} + static_cast<uint32_t>(length) >
              static_cast<uint32_t>(writeBufferSize) &&
          !Flush()) {
        return 0;
      }
      std::memcpy(writeBuffer + writeBufferFill, source, static_cast<size_t>(length));
      writeBufferFill += static_cast<uint32_t>(length);
      return 1;
    }
    if (!Flush()) return 0;
  }
  if (std::fwrite(source, 1, static_cast<size_t>(length), stream) != static_cast<size_t>(length)) {
    error = kErrorCannotWrite;
    return 0;
  }
  return 1;
}

int32_t CZFile::Flush() {
  if (writeBufferFill == 0 || !WriteBufferAttached()) return 1;
  if (!stream || std::fwrite(writeBuffer, 1, writeBufferFill, stream) != writeBufferFill) {
    error = kErrorCannotWrite;
    return 0;
  }
  // Cleared only after a full write. The bytes are now with the C stream, which may hold them
  // until fclose.
  writeBufferFill = 0;
  return 1;
}

int32_t CZFile::Seek(uint32_t position) {
  if (WriteBufferAttached()) {
    // The position counts within the buffer, not the file: going from 50 back to 20 drops the last
    // 30 waiting bytes.
    if (position > static_cast<uint32_t>(writeBufferSize)) return 0;
    writeBufferFill = position;
    return 1;
  }
  if (memory) {
    // Not checked against size here; ReadBytes refuses a read that would run past the end.
    memoryPosition = position;
    return 1;
  }
  if (pack) {
    subPosition = position;
    return 1;
  }
  return stream && StreamSeek(stream, position) ? 1 : 0;
}

int32_t CZFile::SeekForRead(uint32_t position) {
  // Sequential reads find the pack file in place already; a needless seek
  // would make the C stream drop and refill its buffer. A stream with its
  // end-of-file or error indicator set is always seeked, which clears them.
  const bool clean = !stream || (!std::feof(stream) && !std::ferror(stream));
  if (clean && !WriteBufferAttached() && Tell() == position) return 1;
  return Seek(position);
}

uint32_t CZFile::Tell() {
  // While a buffer is attached this leaves out bytes already flushed.
  if (WriteBufferAttached()) return writeBufferFill;
  if (memory) return memoryPosition;
  if (pack) return subPosition;
  uint64_t position = 0;
  if (!stream || !StreamTell(stream, &position)) return 0;
  return static_cast<uint32_t>(position);
}

void CZFile::DetachFromPack() {
  // With pack null, a later Close does not call back into a pack that is gone.
  pack = nullptr;
  entry = nullptr;
  subPosition = 0;
  packGone = 1;
}

int32_t CZFile::Close() {
  // Must run while the stream is still open, since it writes the waiting bytes there.
  int32_t flushed = Flush();
  if (pack) pack->DetachSubFile(this);
  pack = nullptr;
  entry = nullptr;
  subPosition = 0;
  if (stream) {
    // The C library writes what it still buffers when the stream closes; a
    // writer whose last bytes fail there has lost them, and hears so.
    const bool writing = mode == kModeWrite || mode == kModeAppend || mode == kModeReadWrite;
    // fclose stands first so that it runs whatever the mode. If the flush has already failed, its
    // code is kept and the result is 0 anyway.
    if (std::fclose(stream) != 0 && writing && flushed) {
      error = kErrorCannotWrite;
      flushed = 0;
    }
    stream = nullptr;
  }
  if (ownsMemory) delete[] memory;
  memory = nullptr;
  memoryPosition = 0;
  // Reported once: the flag is cleared here, so a second Close does not fail for it again.
  if (packGone) {
    packGone = 0;
    error = kErrorPackGone;
    return 0;
  }
  return flushed;
}

int32_t FileExists(const char* path) {
  if (!path) return 0;
  const FileLayerSettings& settings = fileLayerSettings;
  // Packs are asked first, so a name found there never reaches the disk test.
  if (settings.packRegistry && settings.packRegistry->Exists(path)) return 1;
  if (settings.packOnly) return 0;
  std::FILE* file = std::fopen(path, "r");
  if (!file) return 0;
  std::fclose(file);
  return 1;
}

}  // namespace filelayer

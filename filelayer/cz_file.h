// CZFile: the engine's file object over a disk file, a memory image or a
// stored entry of a mounted pack (a sub-file). Failures return 0 and keep a
// code in `error`; nothing throws.
//
// Threads: the File layer is single-threaded, as the engine is. The settings
// (fileLayerSettings) and the pack registry are process-wide and unlocked; a
// pack's file has one read position that its sub-files share; the registry's
// list of packs keeps one cursor. Mount, open, read and unmount from one
// thread, or guard every call with one lock of the host's own.
#pragma once

#include <cstdint>
#include <cstdio>

#include <duskrun/packformat/pack_format.h>

namespace filelayer {

class MountedPack;

// The mode argument of CZFile::Open. Any other value reads without the
// existence test and without packs.
inline constexpr int32_t kModeRead = 1;
inline constexpr int32_t kModeWrite = 2;  // create or truncate
inline constexpr int32_t kModeAppend = 4;
inline constexpr int32_t kModeReadWrite = 8;  // "r+b" when the file exists, else "w+b"

// Codes kept in CZFile::error.
inline constexpr int32_t kErrorNoName = 2001;  // no path and no entry, or an empty path
inline constexpr int32_t kErrorNotFound =
    2002;  // in no pack and not on disk, or not in a pack under packOnly
inline constexpr int32_t kErrorCannotOpen =
    2003;  // the disk open failed, or the caller's buffer is too small
inline constexpr int32_t kErrorCannotWrite =
    2004;                                          // a write or flush failed, or there is nothing to write to
inline constexpr int32_t kErrorCannotRead = 2005;  // a read, pack seek or decompression failed
inline constexpr int32_t kErrorIsFolder = 2006;  // OpenUtf8 (utf8_names.h): the name is a folder, not a file
inline constexpr int32_t kErrorPackGone =
    2007;  // the file read from a pack whose registry ended; it is closed now
inline constexpr int32_t kErrorNameNotWindows1252 =
    2008;  // a UTF-8 name is malformed or has a character Windows-1252 lacks
inline constexpr int32_t kErrorDataSumMismatch =
    2009;  // the entry's bytes do not match its dataSum (PackRegistry::checkDataSum)

class CZFile {
 public:
  explicit CZFile(uint32_t tag = 0);
  virtual ~CZFile();
  CZFile(const CZFile&) = delete;
  CZFile& operator=(const CZFile&) = delete;

  // Opens path (or the pack entry given) in openMode, first closing whatever
  // the object held. buffer counts only together with bufferSize, which holds
  // its capacity on the way in and the image's size on the way out. The write
  // buffer is attached only in write mode and stays the caller's.
  int32_t Open(const char* path, int32_t openMode, int32_t loadToMemory = 0, int32_t directDisk = 0,
               uint8_t* buffer = nullptr, uint32_t* bufferSize = nullptr, uint8_t* writeBuffer = nullptr,
               int32_t writeBufferSize = 0, packformat::PackEntry* packEntry = nullptr);

  // Makes the object a read-mode memory image over imageSize bytes that stay
  // the caller's, first closing whatever it held. Used to mount packs that are
  // already in memory.
  int32_t OpenImage(uint8_t* image, uint32_t imageSize);

  // Makes the object a read-mode disk file over a stream the caller opened
  // (for a path the File layer's names cannot spell), first closing whatever
  // it held; the object owns the stream from here on, failing or not.
  // loadToMemory reads it whole as Open does.
  int32_t OpenStream(std::FILE* opened, int32_t loadToMemory);

  // Reads exactly length bytes at the current position. Past the end of a
  // memory image or sub-file: 0 with `error` untouched.
  int32_t Read(void* destination, int32_t length);
  // Writes length bytes, through the write buffer when one is attached.
  int32_t Write(const void* source, int32_t length);
  // Writes out the write buffer; a failure keeps the bytes for a later try.
  int32_t Flush();
  // Moves to an absolute position (the buffer fill while a write buffer is attached).
  int32_t Seek(uint32_t position);
  // The current position (the buffer fill while a write buffer is attached).
  uint32_t Tell();
  // Flushes, detaches from the pack, closes the stream and frees an owned
  // image. Returns the flush's result, or 0 (error kErrorCannotWrite) when a
  // stream opened for writing fails as it closes; error, size, mode and the
  // write buffer stay.
  int32_t Close();

  // Called by the pack this sub-file reads from when it goes away with its
  // registry: the file lets go of the pack, and its next Read or Close fails
  // with kErrorPackGone.
  void DetachFromPack();

  // True when a stream, memory image or pack entry is open.
  bool IsOpen() const { return pack != nullptr || memory != nullptr || stream != nullptr; }

  uint32_t tag;                  // value given to the constructor; not used by the File layer
  int32_t error;                 // last error code; 0 after a successful Open
  std::FILE* stream;             // the open disk file, or null
  uint32_t size;                 // bytes in the open file, entry or memory image
  int32_t mode;                  // mode of the current open, set on success
  MountedPack* pack;             // source of a sub-file, or null
  packformat::PackEntry* entry;  // the sub-file's directory entry, or null
  uint32_t subPosition;          // read position inside the sub-file
  uint8_t* memory;               // the memory image, or null
  int32_t ownsMemory;            // non-zero when the object allocated memory and frees it
  uint32_t memoryPosition;       // read position inside the memory image
  uint8_t* writeBuffer;          // caller's write buffer, or null; never freed here
  int32_t writeBufferSize;       // capacity of writeBuffer
  uint32_t writeBufferFill;      // bytes waiting in writeBuffer
  int32_t packGone;              // non-zero after DetachFromPack until the next Close or Open

 private:
  // The arguments of one Open, kept whole for the pack branch and its retry.
  struct OpenRequest {
    const char* path;
    int32_t mode;
    int32_t loadToMemory;
    int32_t directDisk;
    uint8_t* buffer;
    uint32_t* bufferSize;
    uint32_t bufferCapacity;  // *bufferSize on the way in, restored for a retry
    uint8_t* writeBuffer;
    int32_t writeBufferSize;
    packformat::PackEntry* packEntry;
  };

  // Close, then clear error, size, mode, ownership and the write buffer.
  void CloseAndReset();
  int32_t Fail(int32_t code);
  bool WriteBufferAttached() const { return writeBuffer != nullptr && writeBufferSize > 0; }
  // Seek for a read of the pack file: skipped when the stream already stands there.
  int32_t SeekForRead(uint32_t position);
  // Reads length bytes from whichever source is open; the unchecked-length core of Read.
  int32_t ReadBytes(uint8_t* destination, uint64_t length);
  // Makes the memory image: the caller's buffer when it holds `needed` bytes
  // (its capacity variable then receives size), else an owned allocation.
  // Returns 0 or the error code.
  int32_t TakeImage(uint8_t* buffer, uint32_t* bufferSize, uint64_t needed);
  int32_t OpenFromDisk(const OpenRequest& request, int32_t exists);
  // The part of a disk open after the stream is open: its size and, on request, its image.
  int32_t TakeStream(const OpenRequest& request);

  // The pack branch (cz_file_pack_open.cpp).
  void FindPackEntry(const OpenRequest& request);
  int32_t CheckStoredDataSum();
  int32_t OpenPackEntry(const OpenRequest& request);
  int32_t OpenCompressedEntry(const OpenRequest& request);
  int32_t OpenStoredEntry(const OpenRequest& request);
  int32_t DecompressIntoImage(const uint8_t* source, uint32_t sourceSize);
  int32_t DropPreloadSlotAndRetry(const OpenRequest& request);
};

// 1 when path names an entry of a mounted pack (a directory counts) or, unless
// packOnly is on, a file that opens on disk.
int32_t FileExists(const char* path);

}  // namespace filelayer

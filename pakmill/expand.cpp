#include "pakmill/expand.h"

#include <cstring>

#include "packformat/checksums.h"
#include "packformat/lzo_codec.h"
#include "packformat/pack_format.h"
#include "packformat/pack_tree.h"
#include "pakmill/data_directories.h"
#include "pakmill/heap_buffer.h"
#include "pakmill/messages.h"
#include "pakmill/path_text.h"

namespace pakmill {
namespace {

using packformat::PackEntry;

struct ExpandRun {
  const ToolContext& context;
  std::span<const uint8_t> pack;
  const char* dataDirectory;
  // Every numbered file sits directly in the data directory, so its missing
  // directories are created once, before the first file that gets that far.
  bool directoriesCreated = false;
  // One decode buffer for every compressed entry of the run.
  HeapBuffer decoded;
};

// The bytes at dataOffset that expand reads: the stored stream of a compressed
// entry, the unpackedSize bytes written out of any other.
uint32_t BytesExpandReads(const PackEntry& entry, uint32_t kind) {
  return kind == packformat::kKindCompressed ? entry.storedSize : entry.unpackedSize;
}

void PrintChecksumLine(MessageOutput& out, const PackEntry& entry, const uint8_t* bytes, uint32_t length) {
  out.Printf(kChecksumLine, entry.nameCrc, entry.dataSum, packformat::Summ(bytes, length));
}

// Decodes a compressed entry into decoded (room for unpackedSize bytes) and
// writes all unpackedSize bytes of it, whether or not the decode succeeded;
// the part a failed decode did not write is zero, never an earlier file's
// bytes. False when the file did not take them.
bool WriteDecompressed(MessageOutput& out, const PackEntry& entry, const uint8_t* stored, uint8_t* decoded,
                       FileStream& file) {
  size_t decodedLength = 0;
  const bool decodedAll =
      packformat::Lzo1xDecompress(stored, entry.storedSize, decoded, entry.unpackedSize, &decodedLength) &&
      decodedLength == entry.unpackedSize;
  if (!decodedAll) {
    out.Write(kErrorUnpacking);
    if (decodedLength > entry.unpackedSize) decodedLength = 0;
    std::memset(decoded + decodedLength, 0, entry.unpackedSize - decodedLength);
  }
  const bool written = file.Write(decoded, entry.unpackedSize);
  PrintChecksumLine(out, entry, decoded, entry.unpackedSize);
  PrintChecksumLine(out, entry, stored, entry.storedSize);
  return written;
}

// Writes the unpackedSize bytes of any other entry as they lie in the pack.
bool WriteStored(MessageOutput& out, const PackEntry& entry, uint32_t kind, const uint8_t* stored,
                 FileStream& file) {
  if (entry.unpackedSize != entry.storedSize || kind != packformat::kKindStored)
    out.Write(kNotCompressedWarning);
  out.Write(kUnpackedFile);
  const bool written = file.Write(stored, entry.unpackedSize);
  PrintChecksumLine(out, entry, stored, entry.unpackedSize);
  return written;
}

void ExpandEntry(ExpandRun& run, uint32_t index, const PackEntry& entry) {
  const uint32_t kind = packformat::EntryKind(entry);
  MessageOutput& out = run.context.out;
  char name[kMaxPath];
  // The data directory was measured at start-up, so the name always fits.
  if (!NumberedFileName(run.dataDirectory, index, name, sizeof name)) return;
  if (!packformat::DataRangeInside(entry, BytesExpandReads(entry, kind), run.pack.size())) {
    out.Printf(kEntryOutsidePack, index);
    return;
  }
  if (!run.directoriesCreated) {
    CreateDirectoriesFor(run.context.platform, name);
    run.directoriesCreated = true;
  }

  if (std::unique_ptr<FileStream> existing = run.context.files.Open(name, FileMode::kRead)) {
    out.Printf(kFileAlreadyExists, name);
    out.Flush();
    run.context.platform.WaitForKey();
    existing->Close();
    return;
  }
  if (kind == packformat::kKindCompressed && !run.decoded.Reserve(entry.unpackedSize)) {
    out.Printf(kNotEnoughMemory, name);
    return;
  }
  std::unique_ptr<FileStream> file = run.context.files.Open(name, FileMode::kWrite);
  if (!file) {
    out.Printf(kCannotCreateFile, name);
    return;
  }
  const uint8_t* stored = run.pack.data() + entry.dataOffset;
  bool written = kind == packformat::kKindCompressed
                     ? WriteDecompressed(out, entry, stored, run.decoded.data(), *file)
                     : WriteStored(out, entry, kind, stored, *file);
  written = file->Close() && written;
  out.Printf(written ? kDataFileName : kCannotWriteFile, name);
}

}  // namespace

bool ExpandPackImage(const ToolContext& context, std::span<const uint8_t> pack, const char* packPath,
                     const char* dataDirectory) {
  MessageOutput& out = context.out;
  if (pack.size() < packformat::kHeaderSize) {
    out.Printf(kPackTooShortForHeader, packPath);
    return false;
  }
  const packformat::PackHeader header = packformat::DecodeHeader(pack.data());
  if (packformat::CheckDirectoryFit(pack.size(), header.entryCount) != packformat::DirectoryFit::kFits) {
    out.Printf(kPackTooShortForDirectory, packPath);
    return false;
  }
  const uint8_t* directory = pack.data() + packformat::kHeaderSize;
  const uint64_t directoryLength = packformat::DirectoryEnd(header.entryCount) - packformat::kHeaderSize;
  out.Printf(kDirectoryLine, header.directoryCrc,
             packformat::Summ(directory, static_cast<size_t>(directoryLength)));

  ExpandRun run{context, pack, dataDirectory, false, {}};
  for (uint32_t index = 0; index < header.entryCount; ++index) {
    const PackEntry entry = packformat::DecodeEntry(directory + uint64_t{packformat::kEntrySize} * index);
    if (packformat::EntryKind(entry) == packformat::kKindDirectory) continue;
    ExpandEntry(run, index, entry);
  }
  return true;
}

int ExpandPackFile(const ToolContext& context, const char* packPath, const char* dataDirectory) {
  MappedFile mapped;
  const MapStatus status = context.platform.MapReadOnly(packPath, mapped);
  if (status == MapStatus::kCannotOpen) {
    context.out.Printf(kCannotOpenPack, packPath);
    return -1;
  }
  if (status == MapStatus::kCannotMap) {
    context.out.Printf(kCannotMapPack, packPath);
    return -1;
  }
  return ExpandPackImage(context, mapped.bytes(), packPath, dataDirectory) ? 0 : -1;
}

}  // namespace pakmill

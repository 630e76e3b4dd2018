// Creating packs from named files: the pack writer behind pakforge, the demo,
// the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packformat/pack_format.h"
#include "packtools/path_kind.h"

namespace packformat {

// One file or directory of the tree to pack. path is relative to the pack's
// root with '/' separators, in Windows-1252 bytes (the bytes names are hashed
// as); parent directories are created implicitly.
struct PackItem {
  std::string path;
  bool isDirectory = false;
  std::vector<uint8_t> contents;
};

// Where WritePack puts a pack: the bytes in order, then the header and
// directory once more over the start.
class PackSink {
 public:
  virtual ~PackSink() = default;
  virtual bool Append(std::span<const uint8_t> bytes) = 0;
  virtual bool Rewrite(uint64_t offset, std::span<const uint8_t> bytes) = 0;
};

struct PackBuildOptions {
  // Store a file as LZO1X-1 where that is smaller than the file itself.
  bool compress = false;
  // Header words 0 and 1 are read by nobody; the writer marks its packs.
  uint32_t word0 = kWriterMarkWord0;
  uint32_t word1 = kWriterMarkWord1;
};

// Lays out a pack: root at index 0, directories breadth first so that every
// directory's children are contiguous, siblings ordered by their lower-cased
// names, file data in entry order after the directory. The output depends only
// on the items. Fails (false, with a reason) on an empty or '.'/'..' name
// component, two items whose names differ only in A-Z case, a file that is also
// a directory, or a pack that would pass 4 GiB.
bool BuildPack(const std::vector<PackItem>& items, const PackBuildOptions& options,
               std::vector<uint8_t>& pack, std::string& error);

// BuildPack into sink, holding one file's contents at a time. sources is
// empty, or gives for each item the file on disk its contents are read from
// as its turn comes (ListTree's sources). Fails as BuildPack does, and when
// the sink or reading a source fails.
bool WritePack(const std::vector<PackItem>& items, std::span<const std::filesystem::path> sources,
               const PackBuildOptions& options, PackSink& sink, std::string& error);

// The length of the pack WritePack writes of items when no file is
// compressed (an upper bound when some are): header, directory and each
// file's size, sizes[i] for items[i]. Fails as BuildPack does on the names, so
// that a build can refuse a pack past the format's limit before it reads a file.
bool StoredPackLength(const std::vector<PackItem>& items, std::span<const uint64_t> sizes, uint64_t& length,
                      std::string& error);

// Why a pack name (Windows-1252, components joined by '/') cannot name a file
// on the players' system: "" when it can, otherwise what it holds that
// Windows refuses in file names (\ : * ? " < > | or a control character),
// such as "'?'". A '\' would also read as a folder there.
std::string WhatWindowsRefusesIn(std::string_view name);

// Lists every file and directory below root (not root itself) into items,
// with paths relative to root converted from the file system's names (UTF-8,
// or wide names on Windows) to Windows-1252, and contents left empty. Fails,
// naming it, on a name that Windows-1252 cannot hold or Windows refuses, a link (a symbolic link,
// or a junction or mount point on Windows, as kinds tells them) or anything
// else that is neither a regular file nor a directory. sources, when given,
// gets each item's path on disk, for WritePack.
bool ListTree(const std::filesystem::path& root, std::vector<PackItem>& items, std::string& error,
              const PathKinds& kinds = SystemPathKinds(),
              std::vector<std::filesystem::path>* sources = nullptr);

// Reads every file and directory below root (not root itself) into items,
// with paths relative to root. Fails with a reason on an unreadable file, and
// where ListTree fails.
bool ReadTree(const std::filesystem::path& root, std::vector<PackItem>& items, std::string& error,
              const PathKinds& kinds = SystemPathKinds());

// Reads a whole file into bytes. Fails with a reason when it cannot.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& error);

// Direct access to a pack image, for tools and tests that patch single fields.
PackHeader HeaderOf(const std::vector<uint8_t>& pack);
PackEntry EntryAt(const std::vector<uint8_t>& pack, uint32_t index);
void SetEntryAt(std::vector<uint8_t>& pack, uint32_t index, const PackEntry& entry);
// Recomputes directoryCrc over the directory bytes as they stand; leaves an
// image that cannot hold its header and whole directory unchanged.
void RefreshDirectoryCrc(std::vector<uint8_t>& pack);

}  // namespace packformat

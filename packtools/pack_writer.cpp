/*
 * Turns a list of named items into the bytes of a pack, and fills such lists from a folder on
 * disk. The items first go into a tree keyed by lower-cased names, where clashes show up;
 * WritePack then numbers the tree breadth first, sends a blank directory and the file data to a
 * sink, and puts the real directory over the blank one last. BuildPack is the same run with a sink
 * in memory. ListTree and ReadTree share one walk of the disk, which keeps each item and its
 * source path at matching positions. The functions at the end read and patch single fields of a
 * finished image.
 */
#include "packtools/pack_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "packformat/checksums.h"
#include "packformat/name_encoding.h"
#include "packtools/pack_encoding.h"
#include "packtools/pack_size_limit.h"

namespace packformat {
namespace {

// In C++20 u8string() gives char8_t text, which does not convert to std::string; the bytes are
// copied unchanged and stay UTF-8.
std::string Utf8Text(const std::u8string& text) { return {text.begin(), text.end()}; }
std::string Utf8Text(const std::filesystem::path& path) { return Utf8Text(path.u8string()); }

// One name in the tree being packed. The map's order is the order of siblings in the pack, so the
// order of the items does not affect it. Each node is owned by its parent, so pointers to nodes
// hold for as long as the root lives.
struct TreeNode {
  std::string name;  // as given; nameCrc lower-cases it
  bool isDirectory = true;
  size_t item = 0;                                            // a file's index in the items
  std::map<std::string, std::unique_ptr<TreeNode>> children;  // keyed by lower-cased name
};

std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The <= lets a trailing slash give a last, empty part: "a/" splits into "a" and "", and an
  // empty path into one "". InsertItem refuses empty parts, so such paths fail instead of being
  // tidied up. The parts are views into path and must not outlive it.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    parts.push_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Why item cannot go where slot already is: in folder (the pack's path of
// the folder both are in, empty for the root), part of item's path names
// slot already.
std::string ClashText(const PackItem& item, std::string_view part, const TreeNode& slot,
                      const std::string& folder, bool wantDirectory) {
  const std::string where =
      folder.empty() ? "the pack's root folder" : "folder '" + Windows1252ToUtf8(folder) + "'";
  const std::string other = folder.empty() ? slot.name : folder + "/" + slot.name;
  // The order matters: a folder and a file may also share a spelling, so the kinds are compared
  // first. If kind and spelling both agree, the item is a repeat; what is left is a difference in
  // case.
  const char* why = slot.isDirectory != wantDirectory ? "one is a folder, the other a file"
                    : slot.name == part               ? "the same name twice"
                                        : "names that differ only in A-Z case are one name in a pack";
  return "'" + Windows1252ToUtf8(item.path) + "' clashes with '" + Windows1252ToUtf8(other) + "' in " +
         where + ": " + why;
}

// Walks down from root one path component at a time and creates the folders that are lacking. On
// failure the nodes added so far stay, so the tree is of no use afterwards; both callers drop it.
bool InsertItem(TreeNode& root, const PackItem& item, size_t index, std::string& error) {
  TreeNode* node = &root;
  std::string folder;  // the path of node, as the pack names it
  const std::vector<std::string_view> parts = SplitPath(item.path);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part.empty() || part == "." || part == "..") {
      error = "bad name component in '" + Windows1252ToUtf8(item.path) + "'";
      return false;
    }
    const bool last = i + 1 == parts.size();
    const bool wantDirectory = !last || item.isDirectory;
    // Looking up a new name adds a null slot, which the next test tells from a name already
    // present. The key is lower-cased, so "Art" and "art" meet in the same slot.
    auto& slot = node->children[LowerAscii(part)];
    if (!slot) {
      slot = std::make_unique<TreeNode>();
      slot->name = std::string(part);
      slot->isDirectory = wantDirectory;
    } else if (slot->isDirectory != wantDirectory || (last && !item.isDirectory) || slot->name != part) {
      // Passing through a known folder, or naming it again as a directory item, is fine if the
      // spelling is the same. Refused are a file where a folder is (or the reverse), a second file
      // of the same name, and another spelling: after "art/a", the item "Art/b" fails.
      error = ClashText(item, part, *slot, folder, wantDirectory);
      return false;
    }
    if (last && !item.isDirectory) slot->item = index;
    if (!folder.empty()) folder += '/';
    folder += slot->name;
    node = slot.get();
  }
  return true;
}

bool InsertItems(TreeNode& root, const std::vector<PackItem>& items, std::string& error) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (!InsertItem(root, items[i], i, error)) return false;
  }
  return true;
}

// The entries below node.
uint64_t CountBelow(const TreeNode& node) {
  uint64_t count = 0;
  for (const auto& [key, child] : node.children) count += 1 + CountBelow(*child);
  return count;
}

}  // namespace

bool StoredPackLength(const std::vector<PackItem>& items, std::span<const uint64_t> sizes, uint64_t& length,
                      std::string& error) {
  TreeNode root;
  if (!InsertItems(root, items, error)) return false;
  // CountBelow leaves out the root, hence the 1. For five entries below the root that is 16 + 24 *
  // 6 = 160 bytes before the first file.
  length = kHeaderSize + uint64_t{kEntrySize} * (1 + CountBelow(root));
  // sizes runs parallel to items, directories included, though their sizes are ignored. Items past
  // the end of sizes add nothing.
  for (size_t i = 0; i < items.size() && i < sizes.size(); ++i) {
    if (!items[i].isDirectory) length += sizes[i];
  }
  return true;
}

bool WritePack(const std::vector<PackItem>& items, std::span<const std::filesystem::path> sources,
               const PackBuildOptions& options, PackSink& sink, std::string& error) {
  TreeNode root;
  if (!InsertItems(root, items, error)) return false;

  // Breadth-first numbering: a directory's children take consecutive indices.
  std::vector<const TreeNode*> order{&root};
  // entries[i] describes order[i] throughout; order is at once the queue of the walk and the final
  // numbering.
  std::vector<PackEntry> entries(1);
  // order grows while the loop runs, so the loop goes by index; iterators would be lost when the
  // vector reallocates.
  for (size_t i = 0; i < order.size(); ++i) {
    const TreeNode* node = order[i];
    PackEntry& entry = entries[i];
    entry = PackEntry{};
    entry.nameCrc = i == 0 ? 0 : NameCrc(node->name);
    if (!node->isDirectory) continue;
    entry.flags = kFlagDirectory;
    entry.childCount = static_cast<uint32_t>(node->children.size());
    // Must be read before the children are appended: the present length is the index the first
    // child will get. At the root it is 1; with four children there, the first subfolder then
    // starts its own at 5.
    entry.firstChild = static_cast<uint32_t>(order.size());
    for (const auto& [key, child] : node->children) order.push_back(child.get());
    // This may move the entries and leave the reference entry dangling, so it comes after the last
    // use of it in this round.
    entries.resize(order.size());
  }

  // Header and directory first as zeros, then each file's stored bytes in
  // entry order, read (and compressed) one file at a time; the directory is
  // known once every file is stored, and is written over the zeros.
  std::vector<uint8_t> head(DirectoryEnd(static_cast<uint32_t>(entries.size())), 0);
  if (!sink.Append(head)) {
    error = "cannot write the directory";
    return false;
  }
  uint64_t offset = head.size();
  std::vector<uint8_t> loaded;
  std::vector<uint8_t> compressed;
  for (size_t i = 0; i < order.size(); ++i) {
    const TreeNode* node = order[i];
    if (node->isDirectory) continue;
    std::span<const uint8_t> contents = items[node->item].contents;
    // node->item is the position in items, not the entry's index, and sources is looked up by the
    // same number; so sources must have a path for each file item.
    if (!sources.empty()) {
      if (!ReadFileBytes(sources[node->item], loaded, error)) return false;
      contents = loaded;
    }
    // The size fields of an entry have 32 bits; UINT32_MAX bytes still fit, one more does not.
    if (contents.size() > UINT32_MAX) {
      error = "'" + Windows1252ToUtf8(node->name) + "' is 4 GiB or more";
      return false;
    }
    PackEntry& entry = entries[i];
    // loaded and compressed are used again for the next file, so the stored bytes go to the sink
    // before the loop goes round.
    const std::span<const uint8_t> stored = FillFileEntry(contents, options.compress, compressed, entry);
    // Compared in 64 bits, before offset is narrowed to the entry's 32-bit field.
    if (offset + stored.size() > kLargestPack) {
      error = PackTooLarge(offset + stored.size());
      return false;
    }
    entry.dataOffset = static_cast<uint32_t>(offset);
    offset += stored.size();
    // An empty file appends nothing but still gets a dataOffset, the same one as the next file in
    // entry order.
    if (!stored.empty() && !sink.Append(stored)) {
      error = "cannot write the stored bytes of '" + Windows1252ToUtf8(items[node->item].path) + "'";
      return false;
    }
  }

  // The entries are complete only now. The head must have the same length as the zeros written at
  // the start, or it would run into the first file's data.
  head = EncodeHead(options.word0, options.word1, entries);
  if (!sink.Rewrite(0, head)) {
    error = "cannot write the directory";
    return false;
  }
  return true;
}

bool BuildPack(const std::vector<PackItem>& items, const PackBuildOptions& options,
               std::vector<uint8_t>& pack, std::string& error) {
  // A sink over the caller's vector. Its constructor clears the vector before the items are looked
  // at, so a failed build leaves pack empty or partly written, never with its old contents.
  class VectorSink : public PackSink {
   public:
    explicit VectorSink(std::vector<uint8_t>& bytes) : bytes_(bytes) { bytes_.clear(); }
    bool Append(std::span<const uint8_t> bytes) override {
      bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
      return true;
    }
    bool Rewrite(uint64_t offset, std::span<const uint8_t> bytes) override {
      // Overwrites in place and does not grow the vector, so the range must have been appended
      // before.
      std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<ptrdiff_t>(offset));
      return true;
    }

   private:
    std::vector<uint8_t>& bytes_;
  } sink(pack);
  // With no sources, WritePack takes the bytes from each item's contents.
  return WritePack(items, {}, options, sink, error);
}

namespace {

// ListTree, and where each item lies on disk.
// A link is refused as the iterator reaches it, before it would descend into
// it: with mingw-w64 the iterator cannot tell a junction from a folder.
bool ListTreeFrom(const std::filesystem::path& root, const PathKinds& kinds, std::vector<PackItem>& items,
                  std::vector<std::filesystem::path>& sources, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, ec), end;
  if (ec) {
    error = Utf8Text(root) + ": " + ec.message();
    return false;
  }
  // When increment fails it turns the iterator into the end iterator, so the loop can stop as if
  // it were done. Only the check of ec after the loop tells the two apart.
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const PathKind kind = kinds.KindOf(it->path());
    const std::string shown = Utf8Text(it->path());
    if (kind == PathKind::kLink) {
      error = shown + ": is a symbolic link or junction; packs hold only regular files and directories";
      return false;
    }
    if (kind == PathKind::kUnreadable) {
      error = shown + ": cannot be examined";
      return false;
    }
    if (kind != PathKind::kFolder && kind != PathKind::kRegularFile) {
      error = shown + ": is neither a regular file nor a directory";
      return false;
    }
    PackItem item;
    // Works on the path text alone, without asking the disk, and gives '/' as separator on Windows
    // too, as pack paths need.
    const std::string relative = Utf8Text(it->path().lexically_relative(root).generic_u8string());
    if (!Utf8ToWindows1252(relative, item.path)) {
      error = shown + ": the name cannot be written in Windows-1252, the game's code page";
      return false;
    }
    if (const std::string refused = WhatWindowsRefusesIn(item.path); !refused.empty()) {
      error = shown;
      error += ": the name holds " + refused + ", which Windows does not allow in file names";
      return false;
    }
    item.isDirectory = kind == PathKind::kFolder;
    // Path and item are added together, and only once all checks have passed, so the two lists
    // stay in step. Items listed before a failure remain in items.
    sources.push_back(it->path());
    items.push_back(std::move(item));
  }
  if (ec) {
    error = Utf8Text(root) + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

bool ListTree(const std::filesystem::path& root, std::vector<PackItem>& items, std::string& error,
              const PathKinds& kinds, std::vector<std::filesystem::path>* sources) {
  std::vector<std::filesystem::path> paths;
  return ListTreeFrom(root, kinds, items, sources != nullptr ? *sources : paths, error);
}

bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& error) {
  // One read of the whole file: trees for benchmarks hold gigabytes.
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  // A path that does not exist is let through here; file_size below sets ec for it and so supplies
  // the message.
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    error = Utf8Text(path) + ": is not a regular file";
    return false;
  }
  const uintmax_t length = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in || length > SIZE_MAX) {
    error = Utf8Text(path) + ": " + (ec ? ec.message() : std::string(std::strerror(errno)));
    return false;
  }
  bytes.resize(static_cast<size_t>(length));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
  // Catches a file that became shorter after its size was taken, or a read that broke off. For an
  // empty file both numbers are 0.
  if (static_cast<uintmax_t>(in.gcount()) != length) {
    error = Utf8Text(path) + ": cannot read all " + std::to_string(length) + " bytes";
    return false;
  }
  return true;
}

bool ReadTree(const std::filesystem::path& root, std::vector<PackItem>& items, std::string& error,
              const PathKinds& kinds) {
  // items may already hold entries from the caller, while sources starts empty, so item i belongs
  // to sources[i - first].
  const size_t first = items.size();
  std::vector<std::filesystem::path> sources;
  if (!ListTreeFrom(root, kinds, items, sources, error)) return false;
  for (size_t i = first; i < items.size(); ++i) {
    PackItem& item = items[i];
    if (!item.isDirectory && !ReadFileBytes(sources[i - first], item.contents, error)) {
      return false;
    }
  }
  return true;
}

PackHeader HeaderOf(const std::vector<uint8_t>& pack) { return DecodeHeader(pack.data()); }

PackEntry EntryAt(const std::vector<uint8_t>& pack, uint32_t index) {
  // The index must lie inside the image's directory, and the same goes for SetEntryAt. The product
  // is taken in 64 bits, as a large index times the entry size does not fit in 32.
  return DecodeEntry(pack.data() + kHeaderSize + uint64_t{kEntrySize} * index);
}

void SetEntryAt(std::vector<uint8_t>& pack, uint32_t index, const PackEntry& entry) {
  EncodeEntry(entry, pack.data() + kHeaderSize + uint64_t{kEntrySize} * index);
}

void RefreshDirectoryCrc(std::vector<uint8_t>& pack) {
  // The header must be there before its entryCount can be read, and the directory it promises must
  // fit before it is summed. The CRC goes to byte 12, in the header and outside the summed bytes,
  // so a second call gives the same result.
  if (pack.size() < kHeaderSize) return;
  const uint32_t count = HeaderOf(pack).entryCount;
  if (DirectoryEnd(count) > pack.size()) return;
  StoreLittleEndian32(Crc32(pack.data() + kHeaderSize, uint64_t{kEntrySize} * count), pack.data() + 12);
}

std::string WhatWindowsRefusesIn(std::string_view name) {
  for (const char c : name) {
    // char may be signed, and then a Windows-1252 letter such as 0xE9 would be negative and pass
    // for a control character without the cast. This test also takes out a zero byte, which strchr
    // below would match as the end of its list.
    if (static_cast<unsigned char>(c) < 0x20) return "a control character";
    if (std::strchr("\\:*?\"<>|", c) != nullptr) return std::string("'") + c + "'";
  }
  return "";
}

}  // namespace packformat

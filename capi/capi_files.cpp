// The C interface's names and files: names are looked up in the mounted packs
// (as Windows-1252) and then, unless the registry serves packs only, on the
// disk (as the system's path); opened files live in the handle table.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capi/capi_objects.h"
#include "capi/disk_files.h"
#include "capi/duskrun.h"
#include "capi/pack_names.h"
#include "filelayer/pack_browse.h"
#include "filelayer/utf8_names.h"
#include "packformat/name_encoding.h"

using duskrun::FileObject;
using duskrun::FindFile;
using duskrun::FindMount;
using duskrun::FindRegistry;
using duskrun::HandleKind;
using duskrun::Handles;
using duskrun::RegistryObject;
using duskrun::Serialized;

namespace {

// A name as the packs spell it, or the code that refuses it: null, outside
// the packs under packs-only, or (code 2008 in *packCode) not Windows-1252,
// which only the disk may still serve.
struct PackName {
  std::string cp1252;
  int32_t packCode = 0;  // 0, or why no pack can hold the name
};

// A non-zero return ends the call. When the disk may still serve the name, a failed conversion
// returns 0 and leaves its code in packCode, so callers must test packCode before they use cp1252.
int32_t ConvertName(const RegistryObject& registry, const char* name, PackName& converted) {
  if (!name) return filelayer::kErrorNoName;
  // This test comes before the conversion, so a name that both leaves the packs and cannot be
  // converted gets the outside-packs code.
  if (registry.packsOnly && duskrun::LeavesThePacks(name)) return DUSKRUN_ERROR_OUTSIDE_PACKS;
  converted.packCode = filelayer::Utf8Name(name, converted.cp1252);
  if (converted.packCode != 0 && registry.packsOnly) return converted.packCode;
  return 0;
}

// Whether a mounted pack serves the name (a folder counts).
bool InPacks(RegistryObject& registry, const PackName& name) {
  return name.packCode == 0 && registry.registry.Exists(name.cp1252);
}

// The code for a disk name that did not open.
int32_t DiskFailure(duskrun::DiskKind kind, const PackName& name) {
  switch (kind) {
    case duskrun::DiskKind::kMissing:
      // A name that is not Windows-1252 and not on the disk: the name's fault.
      return name.packCode != 0 ? name.packCode : filelayer::kErrorNotFound;
    case duskrun::DiskKind::kFolder:
      return filelayer::kErrorIsFolder;
    default:
      // Takes in kUnreadable, which duskrun_stat_name also passes for a disk file too large for
      // its size field.
      return filelayer::kErrorCannotOpen;
  }
}

// Opens name into file: the packs first, then the disk.
int32_t OpenName(RegistryObject& registry, const char* name, filelayer::CZFile& file) {
  PackName converted;
  if (const int32_t code = ConvertName(registry, name, converted)) return code;
  // The packCode test keeps a name that failed to convert, whose cp1252 may be empty, from being
  // reported as no name at all.
  if (converted.cp1252.empty() && converted.packCode == 0) return filelayer::kErrorNoName;
  // A name found in the packs is settled there: if the open then fails, its error is returned and
  // the disk is not tried. Since a folder counts as found, opening a pack folder gives the pack's
  // error even if the disk has a file of that name.
  if (registry.packsOnly || InPacks(registry, converted)) {
    // OpenUtf8 is given no registry, so this one has to be the active one while it runs. The scope
    // lasts until the return value has been worked out.
    const duskrun::ActiveRegistry active(registry, true);
    return filelayer::OpenUtf8(file, name, filelayer::kModeRead) ? DUSKRUN_OK : file.error;
  }
  const duskrun::DiskOpen opened = duskrun::OpenDiskFile(name);
  if (opened.stream == nullptr) return DiskFailure(opened.kind, converted);
  return file.OpenStream(opened.stream, 0) ? DUSKRUN_OK : file.error;
}

// Puts a new file object in the table, or gives the open's code.
int32_t OpenInto(duskrun_file** file, const std::function<int32_t(filelayer::CZFile&)>& open) {
  // The unique_ptr frees the object when the open fails. The caller's pointer is written only on
  // success, so callers set it to null beforehand.
  auto opened = std::make_unique<FileObject>();
  if (const int32_t code = open(opened->file)) return code;
  *file = duskrun::AddHandle<duskrun_file>(HandleKind::kFile, opened);
  return DUSKRUN_OK;
}

void CopyName(const std::string& cp1252, char (&out)[256]) {
  const std::string utf8 = packformat::Windows1252ToUtf8(cp1252);
  // The UTF-8 form can be longer than the stored name: the euro sign is one byte in Windows-1252
  // and three in UTF-8, so 86 of them need 258 bytes. At most 255 fit before the terminator. A
  // longer name becomes an empty string, as cutting it could split a character.
  const size_t length = utf8.size() < sizeof out ? utf8.size() : 0;  // a name that does not fit stays unknown
  std::memcpy(out, utf8.data(), length);
  out[length] = '\0';
}

}  // namespace

extern "C" {

int32_t duskrun_stat_name(duskrun_registry* registry, const char* name, duskrun_stat* stat) {
  // Cleared before any check, so a failed call leaves zeros, and the disk branches below need not
  // reset in_pack or compressed.
  if (stat) *stat = {};
  return Serialized([&] {
    RegistryObject* found = FindRegistry(registry);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    if (!stat) return DUSKRUN_ERROR_BAD_ARGUMENT;
    PackName converted;
    if (const int32_t code = ConvertName(*found, name, converted)) return code;
    // A name that no pack can hold goes straight to the disk lookup.
    if (converted.packCode == 0) {
      const duskrun::ActiveRegistry active(*found, true);
      filelayer::EntryStat inPack;
      if (filelayer::Stat(converted.cp1252.c_str(), inPack)) {
        stat->kind = static_cast<int32_t>(inPack.kind);
        stat->size = inPack.size;
        stat->stored_size = inPack.storedSize;
        stat->compressed = inPack.compressed;
        stat->in_pack = 1;
        return DUSKRUN_OK;
      }
    }
    if (found->packsOnly) return filelayer::kErrorNotFound;
    uint64_t size = 0;
    const duskrun::DiskKind kind = duskrun::DiskKindOf(name, &size);
    if (kind == duskrun::DiskKind::kFolder) {
      // Folders on the disk report only their kind; both sizes stay 0.
      stat->kind = DUSKRUN_KIND_FOLDER;
    } else if (kind == duskrun::DiskKind::kFile && size <= UINT32_MAX) {
      stat->kind = DUSKRUN_KIND_FILE;
      // A disk file is stored as it is, so both sizes are equal. They are 32-bit fields: a file of
      // 4294967295 bytes still fits, while one byte more goes to the branch below and is reported
      // as one that cannot be opened.
      stat->size = stat->stored_size = static_cast<uint32_t>(size);
    } else {
      return DiskFailure(kind == duskrun::DiskKind::kFile ? duskrun::DiskKind::kUnreadable : kind, converted);
    }
    return DUSKRUN_OK;
  });
}

// Lists the packs only; unlike duskrun_stat_name it never turns to the disk. The count is the
// number of children found, not the number written: with 5 children and a capacity of 3, three are
// filled and the count is 5. A capacity of 0 with null children therefore just asks for the count.
int32_t duskrun_list_folder(duskrun_registry* registry, const char* folder, duskrun_child* children,
                            uint32_t capacity, uint32_t* count) {
  if (count) *count = 0;
  return Serialized([&] {
    RegistryObject* found = FindRegistry(registry);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    if (!count || (capacity != 0 && !children)) return DUSKRUN_ERROR_BAD_ARGUMENT;
    if (!folder) return filelayer::kErrorNoName;
    if (found->packsOnly && duskrun::LeavesThePacks(folder)) return DUSKRUN_ERROR_OUTSIDE_PACKS;
    std::string converted;
    // With no disk to fall back on, a name that does not convert is refused here even when the
    // registry is not packs-only.
    if (const int32_t code = filelayer::Utf8Name(folder, converted)) return code;
    const duskrun::ActiveRegistry active(*found, true);
    std::vector<filelayer::FolderChild> listed;
    if (!filelayer::ListFolder(converted.c_str(), listed, &found->knownNames))
      return filelayer::kErrorNotFound;
    *count = static_cast<uint32_t>(listed.size());
    for (uint32_t i = 0; i < capacity && i < listed.size(); ++i) {
      duskrun_child& child = children[i];
      child.name_crc = listed[i].nameCrc;
      child.kind = static_cast<int32_t>(listed[i].kind);
      child.size = listed[i].size;
      child.stored_size = listed[i].storedSize;
      child.compressed = listed[i].compressed;
      CopyName(listed[i].name, child.name);
    }
    return DUSKRUN_OK;
  });
}

int32_t duskrun_open(duskrun_registry* registry, const char* name, duskrun_file** file) {
  // Without a place for the handle nothing is opened, so no object can end up in the table with
  // nobody holding its handle.
  if (!file) return DUSKRUN_ERROR_BAD_ARGUMENT;
  *file = nullptr;
  return Serialized([&] {
    RegistryObject* found = FindRegistry(registry);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    return OpenInto(file, [&](filelayer::CZFile& opened) { return OpenName(*found, name, opened); });
  });
}

// Opens by position in the mount's entry list, from 0 to the entry count less one. No name is
// looked up, so the caller need not know one.
int32_t duskrun_open_entry(duskrun_mount* mount, uint32_t number, duskrun_file** file) {
  if (!file) return DUSKRUN_ERROR_BAD_ARGUMENT;
  *file = nullptr;
  return Serialized([&] {
    duskrun::MountObject* found = FindMount(mount);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    std::vector<packformat::PackEntry>& entries = found->pack->entries;
    if (number >= entries.size()) return DUSKRUN_ERROR_NO_ENTRY;
    if (packformat::IsDirectory(entries[number])) return filelayer::kErrorIsFolder;
    return OpenInto(file, [&](filelayer::CZFile& opened) {
      // The call takes no registry, so the mount's owner is made active for the open.
      const duskrun::ActiveRegistry active(*found->owner, true);
      return opened.Open(nullptr, filelayer::kModeRead, 0, 0, nullptr, nullptr, nullptr, 0, &entries[number])
                 ? DUSKRUN_OK
                 : opened.error;
    });
  });
}

// Reading at or past the end succeeds with 0 bytes, and a request that crosses the end gives what
// is left. The count grows after each piece, so if a later piece fails it still tells how much of
// the buffer was filled.
int32_t duskrun_read(duskrun_file* file, void* buffer, uint32_t size, uint32_t* bytes_read) {
  if (bytes_read) *bytes_read = 0;
  return Serialized([&] {
    FileObject* found = FindFile(file);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    if (!bytes_read || (size != 0 && !buffer)) return DUSKRUN_ERROR_BAD_ARGUMENT;
    filelayer::CZFile& opened = found->file;
    if (opened.packGone) return opened.Read(buffer, 1) ? DUSKRUN_OK : opened.error;
    const uint32_t position = opened.Tell();
    // Comparing before subtracting keeps the unsigned difference from wrapping when the position
    // is at or past the end. In a 28-byte file at position 20, a request for 64 bytes becomes 8.
    uint32_t left = std::min(size, opened.size > position ? opened.size - position : 0u);
    auto* into = static_cast<uint8_t*>(buffer);
    while (left > 0) {
      // Read takes a signed 32-bit length, so a larger request is split: 3000000000 bytes become
      // 2147483647 and then 852516353.
      const uint32_t piece = std::min<uint32_t>(left, INT32_MAX);
      if (!opened.Read(into, static_cast<int32_t>(piece))) {
        // A failed Read that left no error code must not come out as 0, which would mean success.
        return opened.error != 0 ? opened.error : filelayer::kErrorCannotRead;
      }
      into += piece;
      left -= piece;
      *bytes_read += piece;
    }
    return DUSKRUN_OK;
  });
}

int32_t duskrun_seek(duskrun_file* file, int64_t position) {
  return Serialized([&] {
    FileObject* found = FindFile(file);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    filelayer::CZFile& opened = found->file;
    if (opened.packGone) return filelayer::kErrorPackGone;
    // The end itself is a valid position. The range is tested on the 64-bit value, because after
    // the cast -1 would be 4294967295.
    if (position < 0 || position > opened.size) return DUSKRUN_ERROR_SEEK_OUTSIDE;
    return opened.Seek(static_cast<uint32_t>(position)) ? DUSKRUN_OK : filelayer::kErrorCannotRead;
  });
}

int32_t duskrun_tell(duskrun_file* file, uint32_t* position) {
  return Serialized([&] {
    FileObject* found = FindFile(file);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    if (!position) return DUSKRUN_ERROR_BAD_ARGUMENT;
    if (found->file.packGone) return filelayer::kErrorPackGone;
    *position = found->file.Tell();
    return DUSKRUN_OK;
  });
}

// Has no packGone test, unlike seek and tell, so the size can still be asked after the pack has
// gone.
int32_t duskrun_size(duskrun_file* file, uint32_t* size) {
  return Serialized([&] {
    FileObject* found = FindFile(file);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    if (!size) return DUSKRUN_ERROR_BAD_ARGUMENT;
    *size = found->file.size;
    return DUSKRUN_OK;
  });
}

int32_t duskrun_close(duskrun_file* file) {
  if (file == nullptr) return DUSKRUN_OK;
  return Serialized([&] {
    FileObject* found = FindFile(file);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    // The handle is a key into the table and not the object's address. It is removed before Close
    // runs, so it is dead even when Close reports an error.
    Handles().Remove(reinterpret_cast<uintptr_t>(file));
    // The error is read from the object, so it has to be saved before the delete.
    const int32_t code = found->file.Close() ? DUSKRUN_OK : found->file.error;
    delete found;
    return code;
  });
}

}  // extern "C"

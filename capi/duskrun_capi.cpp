// The C interface's registries, mounts and walks over the File layer: every
// call serialized by the library's lock, every handle checked in the table,
// every failure a code.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "capi/capi_objects.h"
#include "capi/disk_files.h"
#include "capi/duskrun.h"
#include "capi/entry_paths.h"
#include "capi/error_text.h"
#include "duskrun/version.h"
#include "filelayer/pack_mount.h"
#include "filelayer/utf8_names.h"
#include "packformat/name_encoding.h"
#include "packtools/names_file.h"

using duskrun::FindMount;
using duskrun::FindRegistry;
using duskrun::HandleKind;
using duskrun::Handles;
using duskrun::MountObject;
using duskrun::RegistryObject;
using duskrun::Serialized;

namespace {

// The longest names file read: far more than any pack's names need.
constexpr uint64_t kLargestNamesFile = 64u << 20;

// The pointer is a number in disguise: it is converted to look up the table and must not be
// followed.
uintptr_t HandleValue(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

// Frees the mount handle and its object; the pack itself is the registry's.
void ForgetMount(RegistryObject& registry, uintptr_t handle) {
  // The object has to be looked up while its handle is still in the table; once Remove has run,
  // the pointer could not be found and deleted.
  delete static_cast<MountObject*>(Handles().Find(handle, HandleKind::kMount));
  Handles().Remove(handle);
  // Shortening the list is what ends the loop in duskrun_registry_destroy. The handle is passed by
  // value because that loop hands over mounts.back(), an element erased here.
  std::erase(registry.mounts, handle);
}

// Reads the whole disk file at path; a code when it cannot.
int32_t ReadDiskFile(const char* path, std::vector<uint8_t>& bytes) {
  const duskrun::DiskOpen opened = duskrun::OpenDiskFile(path);
  if (opened.kind == duskrun::DiskKind::kMissing) return filelayer::kErrorNotFound;
  if (opened.kind == duskrun::DiskKind::kFolder) return filelayer::kErrorIsFolder;
  if (opened.stream == nullptr) return filelayer::kErrorCannotOpen;
  filelayer::CZFile file;
  if (!file.OpenStream(opened.stream, 0)) return file.error;
  // Tested before the resize, so an oversized file costs no memory. The limit of 67108864 bytes,
  // itself allowed, also keeps the cast to int32_t below in range.
  if (file.size > kLargestNamesFile) return filelayer::kErrorCannotOpen;
  bytes.resize(file.size);
  // An empty file succeeds without a read, since an empty vector may have no buffer to give.
  return file.size == 0 || file.Read(bytes.data(), static_cast<int32_t>(file.size))
             ? 0
             : filelayer::kErrorCannotRead;
}

}  // namespace

extern "C" {

int32_t duskrun_version(void) {
  // Version 1.2.3 would give 10203, the same form as the header's DUSKRUN_VERSION_NUMBER, so a
  // host can compare the two.
  return DUSKRUN_VERSION_MAJOR * 10000 + DUSKRUN_VERSION_MINOR * 100 + DUSKRUN_VERSION_PATCH;
}

const char* duskrun_error_text(int32_t code) { return duskrun::ErrorText(code); }

int32_t duskrun_threading_model(void) { return DUSKRUN_THREADS_SERIALIZED; }

int32_t duskrun_registry_create(duskrun_registry** registry) {
  // This test needs no lock, and it must come before the output is cleared. Clearing it before the
  // work starts leaves null behind on failure.
  if (!registry) return DUSKRUN_ERROR_BAD_ARGUMENT;
  *registry = nullptr;
  return Serialized([&] {
    auto made = std::make_unique<RegistryObject>();
    *registry = duskrun::AddHandle<duskrun_registry>(HandleKind::kRegistry, made);
    return DUSKRUN_OK;
  });
}

int32_t duskrun_registry_destroy(duskrun_registry* registry) {
  if (registry == nullptr) return DUSKRUN_OK;
  return Serialized([&] {
    RegistryObject* found = FindRegistry(registry);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    while (!found->mounts.empty()) ForgetMount(*found, found->mounts.back());
    // The mounts went first because each MountObject points back to this registry. The handle
    // leaves the table before the object is deleted, so the table does not keep a pointer to freed
    // memory.
    Handles().Remove(HandleValue(registry));
    delete found;
    return DUSKRUN_OK;
  });
}

int32_t duskrun_registry_check_data_sum(duskrun_registry* registry, int32_t on) {
  return Serialized([&] {
    RegistryObject* found = FindRegistry(registry);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    found->registry.checkDataSum = on != 0 ? 1 : 0;
    return DUSKRUN_OK;
  });
}

int32_t duskrun_registry_packs_only(duskrun_registry* registry, int32_t on) {
  return Serialized([&] {
    RegistryObject* found = FindRegistry(registry);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    found->packsOnly = on != 0 ? 1 : 0;
    return DUSKRUN_OK;
  });
}

int32_t duskrun_registry_add_known_name(duskrun_registry* registry, const char* name) {
  return Serialized([&] {
    RegistryObject* found = FindRegistry(registry);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    std::string converted;
    // Zero means converted. Any other code returns before the list or its version changes.
    if (const int32_t code = filelayer::Utf8Name(name, converted)) return code;
    found->knownNames.push_back(std::move(converted));
    // RefreshEntryPaths compares this version with the one its paths were built from, so without
    // the step duskrun_mount_entry would go on giving the old paths.
    ++found->knownNamesVersion;
    return DUSKRUN_OK;
  });
}

int32_t duskrun_registry_load_names(duskrun_registry* registry, const char* names_path, uint32_t* added) {
  if (added) *added = 0;
  return Serialized([&] {
    RegistryObject* found = FindRegistry(registry);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    if (!names_path) return DUSKRUN_ERROR_BAD_ARGUMENT;
    std::vector<uint8_t> bytes;
    if (const int32_t code = ReadDiskFile(names_path, bytes)) return code;
    std::vector<std::string> names;
    std::string error;
    // The names are decoded into a list of their own first, so a file that fails to decode adds
    // none of them.
    if (!packformat::DecodeNamesFile(bytes, names, error)) return filelayer::kErrorNameNotWindows1252;
    found->knownNames.insert(found->knownNames.end(), names.begin(), names.end());
    ++found->knownNamesVersion;
    // Counts the names decoded from the file, including those the registry already knew.
    if (added) *added = static_cast<uint32_t>(names.size());
    return DUSKRUN_OK;
  });
}

int32_t duskrun_mount_pack(duskrun_registry* registry, const char* pack_path, const char* mount_path,
                           int32_t load_to_memory, duskrun_mount** mount) {
  if (mount) *mount = nullptr;
  return Serialized([&] {
    RegistryObject* found = FindRegistry(registry);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    if (!pack_path) return filelayer::kErrorNoName;
    std::string at;
    if (const int32_t code = filelayer::Utf8Name(mount_path, at)) return code;
    // The handle's slot first, so that a mounted pack always has its handle.
    found->mounts.reserve(found->mounts.size() + 1);  // so that the push below cannot fail
    auto object = std::make_unique<MountObject>();
    // duskrun_unmount_pack checks this owner, and RefreshEntryPaths takes the known names from it.
    object->owner = found;
    MountObject* made = object.get();
    duskrun_mount* madeHandle = duskrun::AddHandle<duskrun_mount>(HandleKind::kMount, object);
    const uintptr_t handle = HandleValue(madeHandle);
    found->mounts.push_back(handle);
    filelayer::MountOptions options;
    options.loadToMemory = load_to_memory != 0 ? 1 : 0;
    filelayer::PackRegistry& packs = found->registry;
    const duskrun::DiskOpen opened = duskrun::OpenDiskFile(pack_path);
    if (!filelayer::MountPackStream(packs, opened.stream, at, options)) {
      // Takes back the handle made above, so a refused mount leaves nothing in the table or the
      // list. The code is 2100 plus the mount error: error 3 gives 2103.
      ForgetMount(*found, handle);
      return DUSKRUN_ERROR_MOUNT_BASE + packs.mountError;
    }
    // The last mounted pack is this one only because the lock is held from the mount to this line.
    made->pack = filelayer::LastMountedPack(packs);
    // A caller that passes null gets no handle, but the registry's list keeps it, so destroying
    // the registry still frees it.
    if (mount) *mount = madeHandle;
    return DUSKRUN_OK;
  });
}

int32_t duskrun_unmount_pack(duskrun_registry* registry, duskrun_mount* mount) {
  return Serialized([&] {
    RegistryObject* owner = FindRegistry(registry);
    MountObject* found = FindMount(mount);
    // A valid mount is refused too when it belongs to another registry, whose list and packs would
    // otherwise be left out of step.
    if (!owner || !found || found->owner != owner) return DUSKRUN_ERROR_BAD_HANDLE;
    // While files are open, the mount and its handle stay as they were, and the caller can try
    // again after closing them.
    if (filelayer::UnmountMountedPack(owner->registry, *found->pack) ==
        filelayer::UnmountResult::kFilesStillOpen)
      return DUSKRUN_ERROR_FILES_OPEN;
    ForgetMount(*owner, HandleValue(mount));
    return DUSKRUN_OK;
  });
}

int32_t duskrun_mount_entry_count(duskrun_mount* mount, uint32_t* count) {
  if (count) *count = 0;
  return Serialized([&] {
    MountObject* found = FindMount(mount);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    // The handle is tested before the pointer, so a call with both wrong reports the bad handle.
    if (!count) return DUSKRUN_ERROR_BAD_ARGUMENT;
    *count = static_cast<uint32_t>(found->pack->entries.size());
    return DUSKRUN_OK;
  });
}

int32_t duskrun_mount_entry(duskrun_mount* mount, uint32_t number, duskrun_entry* entry) {
  return Serialized([&] {
    MountObject* found = FindMount(mount);
    if (!found) return DUSKRUN_ERROR_BAD_HANDLE;
    if (!entry) return DUSKRUN_ERROR_BAD_ARGUMENT;
    *entry = {};
    const std::vector<packformat::PackEntry>& entries = found->pack->entries;
    // Must come before the indexing below: parents and paths have one element per entry, so this
    // one test covers all three vectors. The caller's struct is already zeroed when this fails.
    if (number >= entries.size()) return DUSKRUN_ERROR_NO_ENTRY;
    // Does the costly work once: while the known names stay the same, walking all entries reuses
    // the paths built on the first call.
    duskrun::RefreshEntryPaths(*found);
    const packformat::PackEntry& item = entries[number];
    const bool folder = packformat::IsDirectory(item);
    entry->number = number;
    entry->parent = found->parents[number];
    entry->name_crc = item.nameCrc;
    entry->kind = folder ? DUSKRUN_KIND_FOLDER : DUSKRUN_KIND_FILE;
    entry->size = folder ? 0 : item.unpackedSize;
    entry->stored_size = folder ? 0 : item.storedSize;
    entry->compressed = !folder && packformat::IsCompressed(item) ? 1 : 0;
    // The length is judged after conversion because UTF-8 can be longer: an accented e is one byte
    // in Windows-1252 and two here. Up to 1023 bytes fit with the terminator; a longer path leaves
    // the zeroed "".
    const std::string path = packformat::Windows1252ToUtf8(found->paths[number]);
    // A path that does not fit stays unknown rather than cut.
    if (path.size() < sizeof entry->path) std::memcpy(entry->path, path.c_str(), path.size() + 1);
    return DUSKRUN_OK;
  });
}

}  // extern "C"

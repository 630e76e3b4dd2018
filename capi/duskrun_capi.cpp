// The C interface over the File layer: handles checked against the live ones,
// names converted from UTF-8, every failure a code.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "capi/duskrun.h"
#include "capi/error_text.h"
#include "duskrun/version.h"
#include "filelayer/cz_file.h"
#include "filelayer/file_settings.h"
#include "filelayer/pack_browse.h"
#include "filelayer/pack_mount.h"
#include "filelayer/utf8_names.h"
#include "packformat/name_encoding.h"

struct duskrun_registry {
  filelayer::PackRegistry registry;
  std::vector<std::string> knownNames;  // Windows-1252
};

struct duskrun_file {
  filelayer::CZFile file;
};

namespace {

using filelayer::fileLayerSettings;

// Every registry and file handle made and not yet destroyed or closed.
std::unordered_set<const void*>& LiveHandles() {
  static std::unordered_set<const void*> handles;
  return handles;
}

template <typename Handle>
bool Live(const Handle* handle) {
  return handle != nullptr && LiveHandles().count(handle) != 0;
}

// Runs body, turning an allocation failure into a code: nothing leaves the library as an exception.
template <typename Body>
int32_t Guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return DUSKRUN_ERROR_OUT_OF_MEMORY;
  }
}

// Makes registry the File layer's for one call, then puts back what was there.
class ActiveRegistry {
 public:
  explicit ActiveRegistry(duskrun_registry& registry) : previous_(fileLayerSettings.packRegistry) {
    fileLayerSettings.packRegistry = &registry.registry;
  }
  ~ActiveRegistry() { fileLayerSettings.packRegistry = previous_; }
  ActiveRegistry(const ActiveRegistry&) = delete;
  ActiveRegistry& operator=(const ActiveRegistry&) = delete;

 private:
  filelayer::PackRegistry* previous_;
};

filelayer::MountedPack* AsPack(duskrun_mount* mount) {
  return reinterpret_cast<filelayer::MountedPack*>(mount);
}

void CopyName(const std::string& cp1252, char (&out)[256]) {
  const std::string utf8 = packformat::Windows1252ToUtf8(cp1252);
  const size_t length = utf8.size() < sizeof out ? utf8.size() : 0;  // a name that does not fit stays unknown
  std::memcpy(out, utf8.data(), length);
  out[length] = '\0';
}

}  // namespace

extern "C" {

int32_t duskrun_version(void) {
  return DUSKRUN_VERSION_MAJOR * 10000 + DUSKRUN_VERSION_MINOR * 100 + DUSKRUN_VERSION_PATCH;
}

const char* duskrun_error_text(int32_t code) { return duskrun::ErrorText(code); }

int32_t duskrun_registry_create(duskrun_registry** registry) {
  if (!registry) return DUSKRUN_ERROR_BAD_ARGUMENT;
  *registry = nullptr;
  return Guarded([&] {
    auto* made = new duskrun_registry;
    LiveHandles().insert(made);
    *registry = made;
    return DUSKRUN_OK;
  });
}

int32_t duskrun_registry_destroy(duskrun_registry* registry) {
  if (registry == nullptr) return DUSKRUN_OK;
  if (!Live(registry)) return DUSKRUN_ERROR_BAD_HANDLE;
  LiveHandles().erase(registry);
  delete registry;
  return DUSKRUN_OK;
}

int32_t duskrun_registry_check_data_sum(duskrun_registry* registry, int32_t on) {
  if (!Live(registry)) return DUSKRUN_ERROR_BAD_HANDLE;
  registry->registry.checkDataSum = on != 0 ? 1 : 0;
  return DUSKRUN_OK;
}

int32_t duskrun_registry_add_known_name(duskrun_registry* registry, const char* name) {
  if (!Live(registry)) return DUSKRUN_ERROR_BAD_HANDLE;
  return Guarded([&] {
    std::string converted;
    if (const int32_t code = filelayer::Utf8Name(name, converted)) return code;
    registry->knownNames.push_back(std::move(converted));
    return DUSKRUN_OK;
  });
}

int32_t duskrun_mount_pack(duskrun_registry* registry, const char* pack_path, const char* mount_path,
                           int32_t load_to_memory, duskrun_mount** mount) {
  if (mount) *mount = nullptr;
  if (!Live(registry)) return DUSKRUN_ERROR_BAD_HANDLE;
  return Guarded([&] {
    std::string pack, at;
    if (const int32_t code = filelayer::Utf8Name(pack_path, pack)) return code;
    if (const int32_t code = filelayer::Utf8Name(mount_path, at)) return code;
    filelayer::MountOptions options;
    options.loadToMemory = load_to_memory != 0 ? 1 : 0;
    filelayer::PackRegistry& packs = registry->registry;
    if (!filelayer::MountPackFile(packs, pack.c_str(), at, options)) {
      return DUSKRUN_ERROR_MOUNT_BASE + packs.mountError;
    }
    if (mount) *mount = reinterpret_cast<duskrun_mount*>(packs.mountedPacks.tail->item);
    return DUSKRUN_OK;
  });
}

int32_t duskrun_unmount_pack(duskrun_registry* registry, duskrun_mount* mount) {
  if (!Live(registry)) return DUSKRUN_ERROR_BAD_HANDLE;
  filelayer::PackRegistry& packs = registry->registry;
  for (auto* node = packs.mountedPacks.head; node != nullptr; node = node->next) {
    if (node->item != AsPack(mount)) continue;
    if (node->item->openSubFiles != 0) return DUSKRUN_ERROR_FILES_OPEN;
    packs.mountedPacks.Delete(node->item);
    return DUSKRUN_OK;
  }
  return DUSKRUN_ERROR_BAD_HANDLE;
}

int32_t duskrun_stat_name(duskrun_registry* registry, const char* name, duskrun_stat* stat) {
  if (!Live(registry)) return DUSKRUN_ERROR_BAD_HANDLE;
  if (!stat) return DUSKRUN_ERROR_BAD_ARGUMENT;
  *stat = {};
  return Guarded([&] {
    std::string converted;
    if (const int32_t code = filelayer::Utf8Name(name, converted)) return code;
    const ActiveRegistry active(*registry);
    filelayer::EntryStat found;
    if (!filelayer::Stat(converted.c_str(), found)) return filelayer::kErrorNotFound;
    stat->kind = static_cast<int32_t>(found.kind);
    stat->size = found.size;
    stat->stored_size = found.storedSize;
    stat->compressed = found.compressed;
    stat->in_pack = found.pack != nullptr ? 1 : 0;
    return DUSKRUN_OK;
  });
}

int32_t duskrun_list_folder(duskrun_registry* registry, const char* folder, duskrun_child* children,
                            uint32_t capacity, uint32_t* count) {
  if (count) *count = 0;
  if (!Live(registry)) return DUSKRUN_ERROR_BAD_HANDLE;
  if (!count || (capacity != 0 && !children)) return DUSKRUN_ERROR_BAD_ARGUMENT;
  return Guarded([&] {
    std::string converted;
    if (const int32_t code = filelayer::Utf8Name(folder, converted)) return code;
    const ActiveRegistry active(*registry);
    std::vector<filelayer::FolderChild> found;
    if (!filelayer::ListFolder(converted.c_str(), found, &registry->knownNames))
      return filelayer::kErrorNotFound;
    *count = static_cast<uint32_t>(found.size());
    for (uint32_t i = 0; i < capacity && i < found.size(); ++i) {
      duskrun_child& child = children[i];
      child.name_crc = found[i].nameCrc;
      child.kind = static_cast<int32_t>(found[i].kind);
      child.size = found[i].size;
      child.stored_size = found[i].storedSize;
      child.compressed = found[i].compressed;
      CopyName(found[i].name, child.name);
    }
    return DUSKRUN_OK;
  });
}

int32_t duskrun_open(duskrun_registry* registry, const char* name, duskrun_file** file) {
  if (!file) return DUSKRUN_ERROR_BAD_ARGUMENT;
  *file = nullptr;
  if (!Live(registry)) return DUSKRUN_ERROR_BAD_HANDLE;
  return Guarded([&] {
    auto* opened = new duskrun_file;
    const ActiveRegistry active(*registry);
    if (!filelayer::OpenUtf8(opened->file, name, filelayer::kModeRead)) {
      const int32_t code = opened->file.error;
      delete opened;
      return code;
    }
    LiveHandles().insert(opened);
    *file = opened;
    return DUSKRUN_OK;
  });
}

int32_t duskrun_read(duskrun_file* file, void* buffer, uint32_t size, uint32_t* bytes_read) {
  if (bytes_read) *bytes_read = 0;
  if (!Live(file)) return DUSKRUN_ERROR_BAD_HANDLE;
  if (!bytes_read || (size != 0 && !buffer)) return DUSKRUN_ERROR_BAD_ARGUMENT;
  filelayer::CZFile& opened = file->file;
  if (opened.packGone) return opened.Read(buffer, 1) ? DUSKRUN_OK : opened.error;
  const uint32_t position = opened.Tell();
  uint32_t left = std::min(size, opened.size > position ? opened.size - position : 0u);
  auto* into = static_cast<uint8_t*>(buffer);
  while (left > 0) {
    const uint32_t piece = std::min<uint32_t>(left, INT32_MAX);
    if (!opened.Read(into, static_cast<int32_t>(piece))) {
      return opened.error != 0 ? opened.error : filelayer::kErrorCannotRead;
    }
    into += piece;
    left -= piece;
    *bytes_read += piece;
  }
  return DUSKRUN_OK;
}

int32_t duskrun_seek(duskrun_file* file, int64_t position) {
  if (!Live(file)) return DUSKRUN_ERROR_BAD_HANDLE;
  filelayer::CZFile& opened = file->file;
  if (opened.packGone) return filelayer::kErrorPackGone;
  if (position < 0 || position > opened.size) return DUSKRUN_ERROR_SEEK_OUTSIDE;
  return opened.Seek(static_cast<uint32_t>(position)) ? DUSKRUN_OK : filelayer::kErrorCannotRead;
}

int32_t duskrun_tell(duskrun_file* file, uint32_t* position) {
  if (!Live(file)) return DUSKRUN_ERROR_BAD_HANDLE;
  if (!position) return DUSKRUN_ERROR_BAD_ARGUMENT;
  if (file->file.packGone) return filelayer::kErrorPackGone;
  *position = file->file.Tell();
  return DUSKRUN_OK;
}

int32_t duskrun_size(duskrun_file* file, uint32_t* size) {
  if (!Live(file)) return DUSKRUN_ERROR_BAD_HANDLE;
  if (!size) return DUSKRUN_ERROR_BAD_ARGUMENT;
  *size = file->file.size;
  return DUSKRUN_OK;
}

int32_t duskrun_close(duskrun_file* file) {
  if (file == nullptr) return DUSKRUN_OK;
  if (!Live(file)) return DUSKRUN_ERROR_BAD_HANDLE;
  LiveHandles().erase(file);
  const int32_t code = file->file.Close() ? DUSKRUN_OK : file->file.error;
  delete file;
  return code;
}

}  // extern "C"

// Stubs until the functions below are built.
extern "C" {

int32_t duskrun_threading_model(void) { return DUSKRUN_THREADS_SERIALIZED; }

int32_t duskrun_registry_packs_only(duskrun_registry*, int32_t) { return DUSKRUN_ERROR_BAD_HANDLE; }

int32_t duskrun_registry_load_names(duskrun_registry*, const char*, uint32_t* added) {
  if (added) *added = 0;
  return DUSKRUN_ERROR_BAD_HANDLE;
}

int32_t duskrun_mount_entry_count(duskrun_mount*, uint32_t* count) {
  if (count) *count = 0;
  return DUSKRUN_ERROR_BAD_HANDLE;
}

int32_t duskrun_mount_entry(duskrun_mount*, uint32_t, duskrun_entry*) { return DUSKRUN_ERROR_BAD_HANDLE; }

int32_t duskrun_open_entry(duskrun_mount*, uint32_t, duskrun_file** file) {
  if (file) *file = nullptr;
  return DUSKRUN_ERROR_BAD_HANDLE;
}

}  // extern "C"

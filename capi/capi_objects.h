// What the C interface's handles stand for, the one table that holds them and
// the one lock every call takes: the library serializes its calls, so any
// thread may call any function at any time.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "capi/duskrun.h"
#include "capi/handle_table.h"
#include "filelayer/cz_file.h"
#include "filelayer/pack_registry.h"

namespace duskrun {

struct RegistryObject {
  filelayer::PackRegistry registry;
  std::vector<std::string> knownNames;  // Windows-1252
  uint32_t knownNamesVersion = 0;       // changes with knownNames, for the mounts' entry paths
  int32_t packsOnly = 0;
  std::vector<uintptr_t> mounts;  // handles of the packs mounted through this registry
};

struct MountObject {
  RegistryObject* owner = nullptr;
  filelayer::MountedPack* pack = nullptr;
  // Each entry's path inside the pack (Windows-1252), filled from the owner's
  // known names when pathsVersion differs from knownNamesVersion.
  std::vector<std::string> paths;
  std::vector<uint32_t> parents;  // each entry's folder, filled once
  uint32_t pathsVersion = UINT32_MAX;
};

struct FileObject {
  filelayer::CZFile file;
};

// The table of every live handle. Only with the library's lock held.
HandleTable& Handles();

// The lock every call of the C interface holds while it runs.
std::mutex& LibraryLock();

// Runs body with the library's lock held, turning an allocation failure into
// a code: nothing leaves the library as an exception.
template <typename Body>
int32_t Serialized(Body body) noexcept {
  try {
    const std::lock_guard<std::mutex> hold(LibraryLock());
    return body();
  } catch (...) {
    return DUSKRUN_ERROR_OUT_OF_MEMORY;
  }
}

// Puts object in the table and gives its handle as the header's opaque type;
// the table owns the object from here on (its destroy, unmount or close frees it).
template <typename Handle, typename Object>
Handle* AddHandle(HandleKind kind, std::unique_ptr<Object>& object) {
  const uintptr_t value = Handles().Add(kind, object.get());
  static_cast<void>(object.release());
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the pointer is an opaque number, never followed
  return reinterpret_cast<Handle*>(value);
}

// The object of a handle of that kind, or null (then the call gives DUSKRUN_ERROR_BAD_HANDLE).
inline RegistryObject* FindRegistry(const duskrun_registry* handle) {
  return static_cast<RegistryObject*>(
      Handles().Find(reinterpret_cast<uintptr_t>(handle), HandleKind::kRegistry));
}
inline MountObject* FindMount(const duskrun_mount* handle) {
  return static_cast<MountObject*>(Handles().Find(reinterpret_cast<uintptr_t>(handle), HandleKind::kMount));
}
inline FileObject* FindFile(const duskrun_file* handle) {
  return static_cast<FileObject*>(Handles().Find(reinterpret_cast<uintptr_t>(handle), HandleKind::kFile));
}

// Makes a registry the File layer's for one call (with packOnly on when the
// registry serves packs only, or when `packsOnly` asks for it), then puts back
// what was there.
class ActiveRegistry {
 public:
  ActiveRegistry(RegistryObject& registry, bool packsOnly);
  ~ActiveRegistry();
  ActiveRegistry(const ActiveRegistry&) = delete;
  ActiveRegistry& operator=(const ActiveRegistry&) = delete;

 private:
  filelayer::PackRegistry* previousRegistry_;
  int32_t previousPackOnly_;
};

}  // namespace duskrun

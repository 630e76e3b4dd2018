/*
 * Gives the C interface its one lock and one handle table, each built on first use, and lends a
 * registry's packs to the File layer's settings for one scope.
 */
#include "capi/capi_objects.h"

#include "filelayer/file_settings.h"

namespace duskrun {
std::mutex& LibraryLock() {
  static std::mutex lock;
  return lock;
}

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

ActiveRegistry::ActiveRegistry(RegistryObject& registry, bool packsOnly)
    : previousRegistry_(filelayer::fileLayerSettings.packRegistry),
      previousPackOnly_(filelayer::fileLayerSettings.packOnly) {
  filelayer::fileLayerSettings.packRegistry = &registry.registry;
  // Either source turns it on: a registry with packsOnly 0 still gives 1 when the caller passes
  // true.
  filelayer::fileLayerSettings.packOnly = packsOnly || registry.packsOnly != 0 ? 1 : 0;
}

ActiveRegistry::~ActiveRegistry() {
  filelayer::fileLayerSettings.packRegistry = previousRegistry_;
  filelayer::fileLayerSettings.packOnly = previousPackOnly_;
}

}  // namespace duskrun

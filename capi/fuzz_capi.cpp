// Random call sequences through the C interface over a random pack: the first
// input byte gives the pack's length, those bytes become the pack file, and
// each later byte picks a call and its handle from a few slots (live, closed
// or never made). Every call must return; the sanitizers catch the rest.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "capi/duskrun.h"

namespace {

std::string PackPath() {
  static const std::string path = "/tmp/fuzz_capi_" + std::to_string(getpid()) + ".pak";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t packLength = std::min<size_t>(size - 1, size_t{data[0]} * 8);
  if (std::FILE* pack = std::fopen(PackPath().c_str(), "wb")) {
    std::fwrite(data + 1, 1, packLength, pack);
    std::fclose(pack);
  }
  const uint8_t* op = data + 1 + packLength;
  const uint8_t* end = data + size;

  duskrun_registry* registries[2] = {nullptr, nullptr};
  duskrun_file* files[3] = {nullptr, nullptr, nullptr};
  duskrun_mount* mounts[2] = {nullptr, nullptr};
  static const char* const kNames[] = {"data",   "data/a",       "data/a/b", "DATA\\A", "data/\xC3",
                                       "data/x", "\xE4\xB8\xAD", "",         nullptr};
  uint8_t buffer[64];
  for (; op < end; ++op) {
    const uint8_t byte = *op;
    duskrun_registry*& registry = registries[byte & 1];
    duskrun_file*& file = files[(byte >> 1) % 3];
    duskrun_mount*& mount = mounts[(byte >> 2) & 1];
    const char* name = kNames[(byte >> 3) % (sizeof kNames / sizeof kNames[0])];
    uint32_t value = 0;
    duskrun_stat stat;
    duskrun_child children[3];
    switch (byte >> 4) {
      case 0:
        if (!registry) duskrun_registry_create(&registry);
        break;
      case 1:
        duskrun_registry_destroy(registry);
        break;  // the slot keeps the stale handle
      case 2:
        duskrun_mount_pack(registry, PackPath().c_str(), "data", byte & 8, &mount);
        break;
      case 3:
        duskrun_unmount_pack(registry, mount);
        break;
      case 4:
        duskrun_open(registry, name, &file);
        break;
      case 5:
        duskrun_read(file, buffer, byte & 0x3F, &value);
        break;
      case 6:
        duskrun_seek(file, static_cast<int64_t>(byte & 0x1F) - 4);
        break;
      case 7:
        duskrun_tell(file, &value);
        break;
      case 8:
        duskrun_size(file, &value);
        break;
      case 9:
        duskrun_close(file);
        break;  // the slot keeps the stale handle
      case 10:
        duskrun_stat_name(registry, name, &stat);
        break;
      case 11:
        duskrun_list_folder(registry, name, children, byte & 3, &value);
        break;
      case 12:
        duskrun_registry_check_data_sum(registry, byte & 1);
        break;
      case 13:
        duskrun_registry_add_known_name(registry, name);
        break;
      case 14:
        duskrun_read(file, nullptr, byte & 1, &value);
        break;
      default:
        duskrun_error_text(static_cast<int32_t>(byte) * 37);
        break;
    }
  }
  for (duskrun_file* file : files) duskrun_close(file);
  for (duskrun_registry* registry : registries) duskrun_registry_destroy(registry);
  std::remove(PackPath().c_str());
  return 0;
}

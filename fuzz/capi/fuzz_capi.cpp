// Random call sequences through the C interface over a random pack, from two
// threads at once: the first input byte gives the pack's length, those bytes
// become the pack file, and the rest are pairs of a call and its argument,
// taken in turn by the two threads. Every handle goes into one shared pool of
// slots whatever its kind, and every call takes its handle from any slot, so
// calls get handles of the wrong kind, closed ones and stale ones after reuse.
// Every call must return; the sanitizers catch the rest.
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "capi/duskrun.h"

namespace {

std::string PackPath() {
  static const std::string path = "/tmp/fuzz_capi_" + std::to_string(getpid()) + ".pak";
  return path;
}

constexpr const char* kNames[] = {"data",         "data/a", "data/a/b", "DATA\\A", "data/\xC3", "data/x",
                                  "\xE4\xB8\xAD", "",       "../x",     "/etc/x",  nullptr};

// Handles of every kind, shared by the threads; each thread also keeps what it
// made so that nothing leaks at the end.
using Pool = std::array<std::atomic<void*>, 8>;

struct Made {
  std::vector<duskrun_registry*> registries;
  std::vector<duskrun_file*> files;
};

void Call(uint8_t op, uint8_t argument, Pool& pool, Made& made) {
  void* handle = pool[op & 7].load();
  auto* registry = static_cast<duskrun_registry*>(handle);
  auto* mount = static_cast<duskrun_mount*>(handle);
  auto* file = static_cast<duskrun_file*>(handle);
  std::atomic<void*>& into = pool[argument & 7];
  const char* name = kNames[(argument >> 3) % (sizeof kNames / sizeof kNames[0])];
  uint32_t value = 0;
  uint8_t buffer[64];
  duskrun_stat stat;
  duskrun_child children[3];
  duskrun_entry entry;
  switch (op >> 3) {
    case 0: {
      duskrun_registry* made_registry = nullptr;
      if (duskrun_registry_create(&made_registry) == DUSKRUN_OK) {
        made.registries.push_back(made_registry);
        into.store(made_registry);
      }
      break;
    }
    case 1:
      duskrun_registry_destroy(registry);
      break;  // the slot keeps the stale handle
    case 2: {
      duskrun_mount* made_mount = nullptr;
      if (duskrun_mount_pack(registry, PackPath().c_str(), argument & 1 ? "data" : "/", argument & 2,
                             &made_mount) == DUSKRUN_OK) {
        into.store(made_mount);
      }
      break;
    }
    case 3:
      duskrun_unmount_pack(registry, static_cast<duskrun_mount*>(into.load()));
      break;
    case 4:
    case 5: {
      duskrun_file* opened = nullptr;
      const int32_t code = op >> 3 == 4 ? duskrun_open(registry, name, &opened)
                                        : duskrun_open_entry(mount, argument & 15, &opened);
      if (code == DUSKRUN_OK) {
        made.files.push_back(opened);
        into.store(opened);
      }
      break;
    }
    case 6:
      duskrun_read(file, buffer, argument & 0x3F, &value);
      break;
    case 7:
      duskrun_seek(file, static_cast<int64_t>(argument & 0x1F) - 4);
      break;
    case 8:
      duskrun_tell(file, &value);
      break;
    case 9:
      duskrun_size(file, &value);
      break;
    case 10:
      duskrun_close(file);
      break;  // the slot keeps the stale handle
    case 11:
      duskrun_stat_name(registry, name, &stat);
      break;
    case 12:
      duskrun_list_folder(registry, name, children, argument & 3, &value);
      break;
    case 13:
      duskrun_registry_check_data_sum(registry, argument & 1);
      break;
    case 14:
      duskrun_registry_add_known_name(registry, name);
      break;
    case 15:
      duskrun_registry_packs_only(registry, argument & 1);
      break;
    case 16:
      duskrun_mount_entry_count(mount, &value);
      break;
    case 17:
      duskrun_mount_entry(mount, argument & 15, &entry);
      break;
    case 18:
      duskrun_read(file, nullptr, argument & 1, &value);
      break;
    case 19:
      duskrun_registry_load_names(registry, PackPath().c_str(), &value);
      break;
    default:
      duskrun_error_text(static_cast<int32_t>(argument) * 37);
      break;
  }
}

// Runs every other pair of bytes from first on.
void RunCalls(const uint8_t* begin, const uint8_t* end, size_t first, Pool& pool, Made& made) {
  for (size_t at = first * 2; at + 1 < static_cast<size_t>(end - begin); at += 4) {
    Call(begin[at], begin[at + 1], pool, made);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t packLength = std::min<size_t>(size - 1, size_t{data[0]} * 8);
  if (std::FILE* pack = std::fopen(PackPath().c_str(), "wb")) {
    std::fwrite(data + 1, 1, packLength, pack);
    std::fclose(pack);
  }
  const uint8_t* calls = data + 1 + packLength;
  const uint8_t* end = data + size;

  Pool pool{};
  Made made[2];
  std::thread second([&] { RunCalls(calls, end, 1, pool, made[1]); });
  RunCalls(calls, end, 0, pool, made[0]);
  second.join();
  for (const Made& each : made) {
    for (duskrun_file* file : each.files) duskrun_close(file);
    for (duskrun_registry* registry : each.registries) duskrun_registry_destroy(registry);
  }
  std::remove(PackPath().c_str());
  return 0;
}

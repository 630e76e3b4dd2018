// The handles the C interface hands out. A handle is a number, never an
// address: it names a slot of the table, the kind of object the slot was made
// for and the slot's generation. A handle of another kind, one already freed,
// or one whose slot has been used again since is refused, never followed, so
// a host that mixes its handles up gets a code instead of another object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace duskrun {

enum class HandleKind : uintptr_t {
  kRegistry = 1,
  kMount = 2,
  kFile = 3,
};

class HandleTable {
 public:
  // A new handle for object (not null); never 0. Throws std::bad_alloc when
  // no slot can be had.
  uintptr_t Add(HandleKind kind, void* object);
  // The object of handle when it is live and of that kind; else null.
  void* Find(uintptr_t handle, HandleKind kind) const;
  // Frees handle's slot: from here on Find refuses it. A handle Find refuses
  // is left alone.
  void Remove(uintptr_t handle);

 private:
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  struct Slot {
    void* object = nullptr;
    HandleKind kind = HandleKind::kRegistry;
    uintptr_t generation = 0;
    uint32_t nextFree = kNoSlot;  // the slot freed after this one
  };
  // The index of handle's slot when the handle is live; else kNoSlot.
  uint32_t LiveSlot(uintptr_t handle) const;

  std::vector<Slot> slots_;
  // Freed slots in the order they were freed: a queue through Slot::nextFree.
  uint32_t firstFree_ = kNoSlot;
  uint32_t lastFree_ = kNoSlot;
  size_t freeCount_ = 0;
};

}  // namespace duskrun

#include "capi/handle_table.h"

#include <new>

namespace duskrun {
namespace {

// A handle's bits, low to high: the kind (2), the slot (20), the generation (the rest).
constexpr unsigned kKindBits = 2;
constexpr unsigned kSlotBits = 20;
constexpr uintptr_t kSlotCount = uintptr_t{1} << kSlotBits;
constexpr unsigned kGenerationShift = kKindBits + kSlotBits;
constexpr uintptr_t kGenerationMask = ~uintptr_t{0} >> kGenerationShift;
// A freed slot waits until this many others are free before it is used again,
// so a stale handle meets a new generation of its slot only after a great
// many opens and closes (on 32-bit systems the generation has 10 bits).
constexpr size_t kFreeSlotsKeptBack = 1024;

uintptr_t Encode(HandleKind kind, uintptr_t slot, uintptr_t generation) {
  return static_cast<uintptr_t>(kind) | (slot << kKindBits) | (generation << kGenerationShift);
}

}  // namespace

uintptr_t HandleTable::Add(HandleKind kind, void* object) {
  uint32_t index;
  if (freeCount_ > kFreeSlotsKeptBack || (slots_.size() == kSlotCount && freeCount_ != 0)) {
    index = firstFree_;
    firstFree_ = slots_[index].nextFree;
    if (firstFree_ == kNoSlot) lastFree_ = kNoSlot;
    --freeCount_;
  } else {
    if (slots_.size() == kSlotCount) throw std::bad_alloc();
    slots_.emplace_back();
    index = static_cast<uint32_t>(slots_.size() - 1);
  }
  Slot& slot = slots_[index];
  slot.object = object;
  slot.kind = kind;
  slot.nextFree = kNoSlot;
  return Encode(kind, index, slot.generation);
}

uint32_t HandleTable::LiveSlot(uintptr_t handle) const {
  const uintptr_t index = (handle >> kKindBits) & (kSlotCount - 1);
  if (index >= slots_.size()) return kNoSlot;
  const Slot& slot = slots_[index];
  if (slot.object == nullptr || handle != Encode(slot.kind, index, slot.generation)) return kNoSlot;
  return static_cast<uint32_t>(index);
}

void* HandleTable::Find(uintptr_t handle, HandleKind kind) const {
  const uint32_t index = LiveSlot(handle);
  return index != kNoSlot && slots_[index].kind == kind ? slots_[index].object : nullptr;
}

void HandleTable::Remove(uintptr_t handle) {
  const uint32_t index = LiveSlot(handle);
  if (index == kNoSlot) return;
  Slot& slot = slots_[index];
  slot.object = nullptr;
  slot.generation = (slot.generation + 1) & kGenerationMask;
  if (lastFree_ == kNoSlot) {
    firstFree_ = index;
  } else {
    slots_[lastFree_].nextFree = index;
  }
  lastFree_ = index;
  ++freeCount_;
}

}  // namespace duskrun

#include "filelayer/testing/image_allocation_tracker.h"

#include <cstdlib>
#include <new>

namespace {

// A fixed table, so that tracking never allocates. The tests hold few images.
constexpr int kTrackedBlocks = 64;
void* trackedBlocks[kTrackedBlocks];

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (!block) return nullptr;
  for (void*& slot : trackedBlocks) {
    if (!slot) {
      slot = block;
      break;
    }
  }
  return block;
}

// The plain array allocation must come from the same heap as the nothrow one,
// because the one replaced operator delete[] frees both.
void* operator new[](std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (!block) throw std::bad_alloc();
  return block;
}

void operator delete[](void* block) noexcept {
  if (!block) return;
  for (void*& slot : trackedBlocks) {
    if (slot == block) {
      slot = nullptr;
      break;
    }
  }
  std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept { operator delete[](block); }

namespace filelayer::test {

int LiveOwnedImages() {
  int live = 0;
  for (void* slot : trackedBlocks) live += slot != nullptr;
  return live;
}

}  // namespace filelayer::test

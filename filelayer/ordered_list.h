// An ordered list that owns its items and keeps one iteration cursor, with the
// operations the pack registry needs (a subset of the engine's owned list).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace filelayer {

template <typename Item>
class OrderedList {
 public:
  // Takes ownership of item and puts it last.
  void Append(std::unique_ptr<Item> item) { items_.push_back(std::move(item)); }

  // Destroys every item, in order, and rewinds the cursor.
  void DeleteAll() {
    items_.clear();
    cursor_ = 0;
  }

  // The item at index, or null past the end. The list keeps ownership.
  Item* At(uint32_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }

  uint32_t Count() const { return static_cast<uint32_t>(items_.size()); }

  // Puts the cursor before the first item.
  void Rewind() { cursor_ = 0; }

  // The item at the cursor, advancing it; null once the walk has passed the end.
  Item* Next() { return cursor_ < items_.size() ? items_[cursor_++].get() : nullptr; }

 private:
  std::vector<std::unique_ptr<Item>> items_;
  size_t cursor_ = 0;
};

}  // namespace filelayer

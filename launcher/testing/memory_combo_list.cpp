/*
 * Keeps the items in a vector and the selection as an index into it, with -1 for none. Adding
 * returns the position where the text landed, which in a sorted list need not be the end, so the
 * caller has to use that index to attach data.
 */
#include "launcher/testing/memory_combo_list.h"

#include <strings.h>

#include <algorithm>

namespace launcher {

void MemoryComboList::ResetContent() {
  items_.clear();
  selection_ = -1;
}

int MemoryComboList::AddString(const char* text) {
  if (text == nullptr) return -1;
  auto position = items_.end();
  if (sorted_) {
    // Case-insensitive, after every equal text, as a sorted combo box places it.
    position = std::upper_bound(items_.begin(), items_.end(), std::string(text),
                                [](const std::string& added, const Item& item) {
                                  return strcasecmp(added.c_str(), item.text.c_str()) < 0;
                                });
  }
  // Taken before the insertion, which invalidates the iterator.
  const int index = static_cast<int>(position - items_.begin());
  items_.insert(position, Item{text, 0});
  // Keeps the same item selected: with item 1 selected, inserting at 0 or 1 moves the selection to
  // 2.
  if (selection_ >= index) ++selection_;
  return index;
}

void MemoryComboList::SetItemData(int index, std::uint32_t data) {
  if (InRange(index)) items_[index].data = data;
}

std::uint32_t MemoryComboList::GetItemData(int index) const {
  return InRange(index) ? items_[index].data : 0;
}

// An index out of range clears the selection.
void MemoryComboList::SetCurSel(int index) { selection_ = InRange(index) ? index : -1; }

std::vector<std::string> MemoryComboList::texts() const {
  std::vector<std::string> result;
  for (const Item& item : items_) result.push_back(item.text);
  return result;
}

std::string MemoryComboList::selectedText() const {
  return InRange(selection_) ? items_[selection_].text : "";
}

}  // namespace launcher

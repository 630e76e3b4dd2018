// The six operations the selection cascade performs on a drop-down list. The
// dialog's lists implement them with the combo-box messages; tests use
// MemoryComboList. Indices are 0-based; -1 means "no item".
#pragma once

#include <cstdint>

namespace launcher {

class ComboList {
 public:
  virtual ~ComboList() = default;
  // Removes every item and the selection.
  virtual void ResetContent() = 0;
  // Adds an item with the given text (copied); returns the index at which it
  // landed (its sorted position in a sorted list), or -1 when it was refused.
  virtual int AddString(const char* text) = 0;
  // Attaches a 32-bit value to the item; does nothing for an index out of range.
  virtual void SetItemData(int index, std::uint32_t data) = 0;
  // Index of the selected item, or -1 when nothing is selected.
  virtual int GetCurSel() const = 0;
  // The value attached to the item; 0 for an index out of range.
  virtual std::uint32_t GetItemData(int index) const = 0;
  // Selects the item without notifying anyone; -1 or an index out of range clears the selection.
  virtual void SetCurSel(int index) = 0;
};

}  // namespace launcher

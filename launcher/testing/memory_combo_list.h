// A drop-down list held in memory, for tests and for reading the cascade's
// result without a window. A sorted list inserts by text, as CBS_SORT does.
#pragma once

#include <string>
#include <vector>

#include "launcher/combo_list.h"

namespace launcher {

class MemoryComboList : public ComboList {
 public:
  struct Item {
    std::string text;
    std::uint32_t data = 0;
  };

  explicit MemoryComboList(bool sorted = false) : sorted_(sorted) {}

  void ResetContent() override;
  int AddString(const char* text) override;
  void SetItemData(int index, std::uint32_t data) override;
  int GetCurSel() const override { return selection_; }
  std::uint32_t GetItemData(int index) const override;
  void SetCurSel(int index) override;

  const std::vector<Item>& items() const { return items_; }
  std::vector<std::string> texts() const;
  // Text of the selected item, or "" when nothing is selected.
  std::string selectedText() const;

 private:
  bool InRange(int index) const { return index >= 0 && index < static_cast<int>(items_.size()); }

  bool sorted_;
  std::vector<Item> items_;
  int selection_ = -1;
};

}  // namespace launcher

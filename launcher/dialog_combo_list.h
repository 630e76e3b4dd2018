// A dialog's drop-down list as the selection cascade sees it: the class
// library's combo box, offering the six ComboList operations. The framework
// knows nothing of the launcher's seams; this adapter joins the two.
#pragma once

#include "launcher/combo_list.h"
#include "launcher/framework/combo_box.h"

namespace launcher {

class DialogComboList final : public CComboBox, public ComboList {
 public:
  void ResetContent() override { CComboBox::ResetContent(); }
  int AddString(const char* text) override { return CComboBox::AddString(text); }
  void SetItemData(int index, std::uint32_t data) override { CComboBox::SetItemData(index, data); }
  int GetCurSel() const override { return CComboBox::GetCurSel(); }
  std::uint32_t GetItemData(int index) const override { return CComboBox::GetItemData(index); }
  void SetCurSel(int index) override { CComboBox::SetCurSel(index); }
};

}  // namespace launcher

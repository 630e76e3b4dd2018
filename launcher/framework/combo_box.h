// A drop-down list control of a dialog, driven by the combo-box messages.
#pragma once

#include <windows.h>

#include "launcher/combo_list.h"

class CComboBox : public launcher::ComboList {
 public:
  void Attach(HWND window) { m_hWnd = window; }

  void ResetContent() override;
  int AddString(const char* text) override;
  void SetItemData(int index, std::uint32_t data) override;
  int GetCurSel() const override;
  std::uint32_t GetItemData(int index) const override;
  void SetCurSel(int index) override;

  HWND m_hWnd = nullptr;  // the control; none until bound
};

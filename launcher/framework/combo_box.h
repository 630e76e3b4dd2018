// A drop-down list control of a dialog, driven by the combo-box messages.
#pragma once

#include <windows.h>

#include <cstdint>

class CComboBox {
 public:
  void Attach(HWND window) { m_hWnd = window; }

  void ResetContent();
  int AddString(const char* text);
  void SetItemData(int index, std::uint32_t data);
  int GetCurSel() const;
  std::uint32_t GetItemData(int index) const;
  void SetCurSel(int index);

  HWND m_hWnd = nullptr;  // the control; none until bound
};

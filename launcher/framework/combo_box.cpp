/*
 * Turns each call into one synchronous message to the control and maps the control's error codes
 * to the values callers expect. A window must be attached first.
 */
#include "launcher/framework/combo_box.h"

void CComboBox::ResetContent() { SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0); }

int CComboBox::AddString(const char* text) {
  const LRESULT index = SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // CB_ERR (-1) and CB_ERRSPACE (-2) both become -1.
  return index < 0 ? -1 : static_cast<int>(index);
}

void CComboBox::SetItemData(int index, std::uint32_t data) {
  SendMessageA(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
}

int CComboBox::GetCurSel() const { return static_cast<int>(SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)); }

std::uint32_t CComboBox::GetItemData(int index) const {
  const LRESULT data = SendMessageA(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  return data == CB_ERR ? 0 : static_cast<std::uint32_t>(data);
}

// An index of -1 clears the selection.
void CComboBox::SetCurSel(int index) { SendMessageA(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

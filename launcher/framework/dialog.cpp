#include "launcher/framework/dialog.h"

#include "launcher/framework/data_exchange.h"

namespace {

// A template placed at 0, 0 asks for no position of its own: show the dialog
// in the middle of the work area, as players expect of a program's first window.
void CenterIfAtOrigin(HWND window) {
  RECT frame;
  RECT workArea;
  if (!GetWindowRect(window, &frame) || frame.left != 0 || frame.top != 0) return;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0)) return;
  const int x = workArea.left + (workArea.right - workArea.left - (frame.right - frame.left)) / 2;
  const int y = workArea.top + (workArea.bottom - workArea.top - (frame.bottom - frame.top)) / 2;
  SetWindowPos(window, nullptr, x > 0 ? x : 0, y > 0 ? y : 0, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CDialog::CDialog(UINT templateId, HWND parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_templateId), m_parent, DialogProc,
                         reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dataExchange(this, saveAndValidate);
  DoDataExchange(&dataExchange);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() { return UpdateData(FALSE); }

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

MessageMap CDialog::GetMessageMap() const { return {nullptr, 0}; }

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Win32 hands the dialog object through as an integer, here and below.
    auto* dialog = reinterpret_cast<CDialog*>(lParam);  // NOLINT(performance-no-int-to-ptr)
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    dialog->m_hWnd = window;
    const BOOL defaultFocus = dialog->OnInitDialog();
    CenterIfAtOrigin(window);
    if (!defaultFocus) return FALSE;
    // The first tab stop gets the focus through the dialog manager, which also
    // makes a focused push button the one that Enter clicks; a plain SetFocus
    // (what some systems do for TRUE) would leave Enter to send IDOK instead.
    HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
    if (first == nullptr) return TRUE;
    SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    return FALSE;
  }
  auto* dialog =
      reinterpret_cast<CDialog*>(GetWindowLongPtrA(window, DWLP_USER));  // NOLINT(performance-no-int-to-ptr)
  if (dialog == nullptr) return FALSE;
  const INT_PTR handled = dialog->Dispatch(message, wParam, lParam);
  if (message == WM_NCDESTROY) dialog->m_hWnd = nullptr;
  return handled;
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM) {
  const MessageMap map = GetMessageMap();
  for (int i = 0; i < map.count; ++i) {
    const MessageMapEntry& entry = map.entries[i];
    if (entry.message != message) continue;
    if (message == WM_COMMAND && (HIWORD(wParam) != entry.notifyCode || LOWORD(wParam) != entry.controlId)) {
      continue;
    }
    m_wantDefault = false;
    const LRESULT result = entry.call(*this);
    if (entry.answers) return static_cast<INT_PTR>(result);
    return m_wantDefault ? FALSE : TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDOK) {
      OnOK();
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
  }
  return FALSE;
}

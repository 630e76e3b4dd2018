// In-memory dialog templates for the peers of the launcher's start-up
// benchmark: the launcher's dialog size and font, controls added one by one.
#pragma once

#include <windows.h>

namespace bench {

inline constexpr WORD kButtonClass = 0x0080;
inline constexpr WORD kComboBoxClass = 0x0085;

class DialogTemplate {
 public:
  explicit DialogTemplate(const wchar_t* title) {
    auto* dialog = reinterpret_cast<DLGTEMPLATE*>(words_);
    dialog->style = DS_SETFONT | DS_FIXEDSYS | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_VISIBLE | WS_CAPTION;
    dialog->cx = 268;
    dialog->cy = 193;
    at_ = words_ + sizeof(DLGTEMPLATE) / sizeof(WORD);
    *at_++ = 0;  // no menu
    *at_++ = 0;  // standard class
    PutText(title);
    *at_++ = 8;
    PutText(L"MS Shell Dlg");
  }

  // One control of a predefined class (kButtonClass, kComboBoxClass).
  void Add(WORD windowClass, const wchar_t* text, WORD id, DWORD style, short x, short y, short cx,
           short cy) {
    AlignToDword();
    auto* item = reinterpret_cast<DLGITEMTEMPLATE*>(at_);
    item->style = WS_CHILD | WS_VISIBLE | style;
    item->x = x;
    item->y = y;
    item->cx = cx;
    item->cy = cy;
    item->id = id;
    at_ = reinterpret_cast<WORD*>(item + 1);
    *at_++ = 0xFFFF;
    *at_++ = windowClass;
    PutText(text);
    *at_++ = 0;  // no creation data
    ++reinterpret_cast<DLGTEMPLATE*>(words_)->cdit;
  }

  const DLGTEMPLATE* Template() const { return reinterpret_cast<const DLGTEMPLATE*>(words_); }

 private:
  // Appends a UTF-16 string with its terminator.
  void PutText(const wchar_t* text) {
    do {
      *at_++ = static_cast<WORD>(*text);
    } while (*text++ != 0);
  }

  void AlignToDword() {
    const auto address = reinterpret_cast<ULONG_PTR>(at_);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): dialog templates are built on DWORD boundaries by address.
    at_ = reinterpret_cast<WORD*>((address + 3) & ~static_cast<ULONG_PTR>(3));
  }

  alignas(4) WORD words_[512] = {};
  WORD* at_;
};

// Closes the dialog on its OK button or Escape.
inline INT_PTR CALLBACK CloseOnOkOrEscape(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(window, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace bench

// A modal dialog on a dialog-template resource. Messages reach the derived
// dialog's handlers through its message map, a table searched in order; IDOK
// and IDCANCEL without an entry end the dialog with 1 and 2.
#pragma once

#include <windows.h>

#include <type_traits>

class CDialog;
class CDataExchange;

// One row of a message map: which message (for WM_COMMAND also which
// notification of which control) goes to which handler of the dialog.
struct MessageMapEntry {
  UINT message;               // window message
  UINT notifyCode;            // for WM_COMMAND: the notification code; 0 otherwise
  UINT controlId;             // for WM_COMMAND: the control's id; 0 otherwise
  LRESULT (*call)(CDialog&);  // runs the handler on the dialog
  bool answers;               // the handler's result is the message's answer
};

struct MessageMap {
  const MessageMapEntry* entries;  // searched in order; the first match is taken
  int count;
};

namespace dialog_detail {
template <typename Handler>
struct HandlerTraits;
template <typename Result, typename Dialog>
struct HandlerTraits<Result (Dialog::*)()> {
  using DialogType = Dialog;
  static constexpr bool kAnswers = !std::is_void_v<Result>;
};

template <auto handler>
LRESULT Call(CDialog& dialog) {
  using Traits = HandlerTraits<decltype(handler)>;
  auto& derived = static_cast<typename Traits::DialogType&>(dialog);
  if constexpr (Traits::kAnswers) {
    return (LRESULT)((derived.*handler)());
  } else {
    (derived.*handler)();
    return 0;
  }
}
}  // namespace dialog_detail

// Rows of a derived dialog's map: OnMessage<&Dlg::OnPaint>(WM_PAINT),
// OnCommand<&Dlg::OnOk>(BN_CLICKED, 1000). A handler with a result answers the message.
template <auto handler>
constexpr MessageMapEntry OnMessage(UINT message) {
  return {message, 0, 0, &dialog_detail::Call<handler>,
          dialog_detail::HandlerTraits<decltype(handler)>::kAnswers};
}
template <auto handler>
constexpr MessageMapEntry OnCommand(UINT notifyCode, UINT controlId) {
  return {WM_COMMAND, notifyCode, controlId, &dialog_detail::Call<handler>, false};
}

class CDialog {
 public:
  explicit CDialog(UINT templateId, HWND parent = nullptr);
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Creates the dialog from its template and runs it until EndDialog; returns
  // EndDialog's result, or -1 when the dialog could not be created.
  INT_PTR DoModal();
  // Ends the modal loop with result once the current message is handled.
  void EndDialog(int result);
  // Runs DoDataExchange: saveAndValidate FALSE moves data to the controls.
  BOOL UpdateData(BOOL saveAndValidate);

  HWND GetSafeHwnd() const { return m_hWnd; }
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

 protected:
  virtual void DoDataExchange(CDataExchange* dataExchange);
  // Binds the controls (UpdateData(FALSE)); TRUE gives the focus to the first tab stop.
  virtual BOOL OnInitDialog();
  virtual void OnOK();      // UpdateData(TRUE), then EndDialog(IDOK)
  virtual void OnCancel();  // EndDialog(IDCANCEL)
  // The derived dialog's message map; the base has none.
  virtual MessageMap GetMessageMap() const;
  // From inside a handler: let the system's dialog handling run for the message too.
  void Default() { m_wantDefault = true; }

  HWND m_hWnd = nullptr;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  UINT m_templateId;
  HWND m_parent;
  bool m_wantDefault = false;
};

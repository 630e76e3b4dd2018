// Binding of dialog controls to the members that wrap them.
#pragma once

#include "launcher/framework/combo_box.h"
#include "launcher/framework/dialog.h"

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL saveAndValidate)
      : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CDialog* m_pDlgWnd;       // the dialog whose controls are exchanged
  BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
};

// Attaches the dialog's control id to the wrapper, once.
inline void DDX_Control(CDataExchange* dataExchange, int id, CComboBox& control) {
  if (control.m_hWnd == nullptr) control.Attach(dataExchange->m_pDlgWnd->GetDlgItem(id));
}

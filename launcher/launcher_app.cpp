/*
 * Runs the video settings dialog from program start and ends when it closes.
 */
#include "launcher/launcher_app.h"

#include <commctrl.h>

#include "launcher/video_settings_dlg.h"

// The one application object of the process.
CLauncherApp theApp;

BOOL CLauncherApp::InitInstance() {
  InitCommonControls();
  CWinApp::InitInstance();
  {
    CVideoSettingsDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    // Cleared before the dialog leaves its scope, so no pointer to it remains.
    m_pMainWnd = nullptr;
  }
  return FALSE;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return RunApplication(instance); }

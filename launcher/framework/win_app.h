// The application object: one per process, constructed statically, run from
// WinMain. InitInstance does the program's work; when it returns FALSE the
// program ends through ExitInstance without a message loop. This program never
// needs one, so none is provided.
#pragma once

#include <windows.h>

#include <string>

class CDialog;

class CWinApp {
 public:
  // Registers the one application object of the process.
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Starts the program; TRUE would ask for a message loop, which is not provided.
  virtual BOOL InitInstance();
  // Last step before the process ends; returns the exit status.
  virtual int ExitInstance();

  std::string m_appName;            // the module's file name without its extension
  CDialog* m_pMainWnd = nullptr;    // the window that stands for the program while it runs
  HINSTANCE m_hInstance = nullptr;  // the program's module

  // The registered application object, or none.
  static CWinApp* Current();
};

// What WinMain runs: names the application, calls InitInstance, then ExitInstance.
int RunApplication(HINSTANCE instance);

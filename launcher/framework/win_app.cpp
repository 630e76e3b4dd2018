/*
 * Keeps a pointer to the application object, set by its constructor, and runs that object's start
 * and end steps. The object must therefore exist before RunApplication, which otherwise returns 1.
 */
#include "launcher/framework/win_app.h"

namespace {
CWinApp* theApplication = nullptr;
}

CWinApp::CWinApp() { theApplication = this; }

CWinApp::~CWinApp() {
  if (theApplication == this) theApplication = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

CWinApp* CWinApp::Current() { return theApplication; }

int RunApplication(HINSTANCE instance) {
  CWinApp* app = CWinApp::Current();
  if (app == nullptr) return 1;
  app->m_hInstance = instance;
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(instance, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut off; the name then stays unset.
  if (length > 0 && length < MAX_PATH) {
    std::string name = path;
    const std::size_t slash = name.find_last_of("\\/");
    // The folders go first, so a dot in a folder name cannot be taken for the extension's.
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    app->m_appName = name;
  }
  app->InitInstance();
  return app->ExitInstance();
}

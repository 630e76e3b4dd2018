// duskgate's application object: shows the video settings dialog once and ends.
#pragma once

#include "launcher/framework/win_app.h"

class CLauncherApp : public CWinApp {
 public:
  // Runs the dialog modally; always FALSE, so the program ends without a message loop.
  BOOL InitInstance() override;
};

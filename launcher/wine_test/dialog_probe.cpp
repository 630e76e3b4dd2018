// Looks at and steers the running launcher's dialog from outside, on the same
// wine desktop, for the wine test. One command per run:
//   dialog_probe wait [seconds]  exit 0 once the dialog is on screen
//   dialog_probe state           title, captions, the three lists, the focused control
//   dialog_probe listing         every adapter, resolution and depth item (chosen one by one)
//   dialog_probe template        each control in z-order: id, class, style, rectangle in dialog units
//   dialog_probe where <id>      screen coordinates of the control's centre, for a mouse click
//   dialog_probe close           posts WM_CLOSE to the dialog
//   dialog_probe activate        brings the dialog to the foreground (as a click on it would)
//   dialog_probe message [seconds]  waits for the launcher's message box, prints its text
//   dialog_probe dismiss         presses OK on the message box
//   dialog_probe answer yes|no   presses Yes or No on a message box that asks
//   dialog_probe buttons         the message box's buttons, one per line: ok, yes, no, cancel
// Texts are printed as UTF-8.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/dialog_listing.h"

namespace {

constexpr int kAdapterList = 1002, kResolutionList = 1003, kDepthList = 1005;

// The launcher's dialog and its message box share class and title; the
// dialog has the adapter list, the box the static text 0xFFFF.
HWND FindTopLevel(int childId) {
  for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", L"Duskrun 2"); window != nullptr;
       window = FindWindowExW(nullptr, window, L"#32770", L"Duskrun 2")) {
    if (IsWindowVisible(window) && GetDlgItem(window, childId) != nullptr) return window;
  }
  return nullptr;
}

HWND FindDialog() { return FindTopLevel(1002); }
HWND FindMessageBox() { return FindTopLevel(0xFFFF); }

std::string Utf8(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string out(length > 0 ? length : 0, '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), length, nullptr,
                        nullptr);
  }
  return out;
}

std::string WindowText(HWND window) {
  wchar_t text[4096] = {};
  GetWindowTextW(window, text, 4096);
  return Utf8(text);
}

std::vector<launcher::ListedItem> Items(HWND combo) {
  std::vector<launcher::ListedItem> items;
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
    std::wstring text(length > 0 ? length + 1 : 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    const auto data = static_cast<std::uint32_t>(SendMessageW(combo, CB_GETITEMDATA, i, 0));
    items.push_back({Utf8(text), data});
  }
  return items;
}

// "item|[selected item]|item"
std::string Shown(HWND combo) {
  const std::vector<launcher::ListedItem> items = Items(combo);
  const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  std::string shown;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) shown += '|';
    shown += static_cast<LRESULT>(i) == selected ? "[" + items[i].text + "]" : items[i].text;
  }
  return shown;
}

// Selects an item as the list would on a player's choice: the selection, then
// the notification to the dialog.
void Choose(HWND dialog, int listId, int index) {
  HWND combo = GetDlgItem(dialog, listId);
  SendMessageW(combo, CB_SETCURSEL, index, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

int State(HWND dialog) {
  std::printf("title: %s\n", WindowText(dialog).c_str());
  for (int id : {1004, 1006, 1007, 1000, 1001}) {
    std::printf("caption %d: %s\n", id, WindowText(GetDlgItem(dialog, id)).c_str());
  }
  std::printf("adapter: %s\n", Shown(GetDlgItem(dialog, kAdapterList)).c_str());
  std::printf("resolution: %s\n", Shown(GetDlgItem(dialog, kResolutionList)).c_str());
  std::printf("depth: %s\n", Shown(GetDlgItem(dialog, kDepthList)).c_str());
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  const bool known = GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndFocus;
  std::printf("focus: %d\n", known ? GetDlgCtrlID(info.hwndFocus) : 0);
  return 0;
}

int Listing(HWND dialog) {
  std::vector<launcher::ListedAdapter> adapters;
  const std::vector<launcher::ListedItem> adapterItems = Items(GetDlgItem(dialog, kAdapterList));
  for (std::size_t a = 0; a < adapterItems.size(); ++a) {
    Choose(dialog, kAdapterList, static_cast<int>(a));
    launcher::ListedAdapter adapter{adapterItems[a], {}};
    const std::vector<launcher::ListedItem> resolutions = Items(GetDlgItem(dialog, kResolutionList));
    for (std::size_t r = 0; r < resolutions.size(); ++r) {
      Choose(dialog, kResolutionList, static_cast<int>(r));
      adapter.resolutions.push_back({resolutions[r], Items(GetDlgItem(dialog, kDepthList))});
    }
    adapters.push_back(adapter);
  }
  std::fputs(launcher::FormatListing(adapters).c_str(), stdout);
  for (const launcher::ListedItem& item : adapterItems) std::printf("adapter name: %s\n", item.text.c_str());
  return 0;
}

INT_PTR CALLBACK IgnoreMessages(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Pixels of 4 horizontal and 8 vertical dialog units for "MS Shell Dlg" 8 point,
// measured on a hidden dialog of our own (MapDialogRect works only in-process).
RECT ShellDialogUnits() {
  alignas(4) WORD words[64] = {};
  auto* header = reinterpret_cast<DLGTEMPLATE*>(words);
  header->style = DS_SETFONT | DS_FIXEDSYS | WS_POPUP;
  WORD* at = words + sizeof(DLGTEMPLATE) / sizeof(WORD);
  *at++ = 0;  // no menu
  *at++ = 0;  // standard class
  *at++ = 0;  // empty title
  *at++ = 8;  // point size
  for (const wchar_t* c = L"MS Shell Dlg"; *c != 0; ++c) *at++ = static_cast<WORD>(*c);
  *at++ = 0;
  RECT units = {0, 0, 4, 8};
  HWND own = CreateDialogIndirectParamW(nullptr, header, nullptr, IgnoreMessages, 0);
  if (own == nullptr || !MapDialogRect(own, &units)) units = {0, 0, 0, 0};
  if (own != nullptr) DestroyWindow(own);
  return units;
}

int Template(HWND dialog) {
  const RECT units = ShellDialogUnits();
  if (units.right <= 0 || units.bottom <= 0) {
    std::printf("no dialog base units\n");
    return 1;
  }
  auto toUnitsX = [&](long pixels) { return (pixels * 4 + units.right / 2) / units.right; };
  auto toUnitsY = [&](long pixels) { return (pixels * 8 + units.bottom / 2) / units.bottom; };
  RECT client;
  GetClientRect(dialog, &client);
  std::printf("dialog style 0x%08lX exstyle 0x%08lX client %ld x %ld\n",
              static_cast<unsigned long>(GetWindowLongW(dialog, GWL_STYLE)),
              static_cast<unsigned long>(GetWindowLongW(dialog, GWL_EXSTYLE)), toUnitsX(client.right),
              toUnitsY(client.bottom));
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[64] = {};
    GetClassNameW(child, className, 64);
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    long height = rect.bottom - rect.top;
    if (_wcsicmp(className, L"ComboBox") == 0) {
      RECT dropped = {};
      SendMessageW(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
      height = dropped.bottom - dropped.top;
    }
    std::printf("%d %s 0x%08lX %ld,%ld,%ld,%ld\n", GetDlgCtrlID(child), Utf8(className).c_str(),
                static_cast<unsigned long>(GetWindowLongW(child, GWL_STYLE)), toUnitsX(rect.left),
                toUnitsY(rect.top), toUnitsX(rect.right - rect.left), toUnitsY(height));
  }
  return 0;
}

int Where(HWND dialog, int id) {
  RECT rect;
  if (!GetWindowRect(GetDlgItem(dialog, id), &rect)) return 1;
  std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: dialog_probe wait|state|listing|template|where <id>|close|activate|message|dismiss|"
                 "answer yes|no|buttons\n");
    return 2;
  }
  const std::string command = argv[1];
  if (command == "wait") {
    const int seconds = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 30;
    for (int tenth = 0; tenth < seconds * 10; ++tenth) {
      if (FindDialog() != nullptr) {
        std::printf("found\n");
        return 0;
      }
      Sleep(100);
    }
    std::printf("no dialog\n");
    return 1;
  }
  if (command == "message") {
    const int seconds = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 30;
    for (int tenth = 0; tenth < seconds * 10; ++tenth) {
      if (HWND box = FindMessageBox()) {
        std::printf("%s\n", WindowText(GetDlgItem(box, 0xFFFF)).c_str());
        return 0;
      }
      Sleep(100);
    }
    std::printf("no message box\n");
    return 1;
  }
  if (command == "dismiss") {
    HWND box = FindMessageBox();
    return box != nullptr && PostMessageW(box, WM_COMMAND, IDOK, 0) ? 0 : 1;
  }
  if (command == "answer" && argc > 2) {
    HWND box = FindMessageBox();
    const WPARAM button = std::strcmp(argv[2], "yes") == 0 ? IDYES : IDNO;
    return box != nullptr && PostMessageW(box, WM_COMMAND, button, 0) ? 0 : 1;
  }
  if (command == "buttons") {
    HWND box = FindMessageBox();
    if (box == nullptr) return 1;
    const struct {
      int id;
      const char* name;
    } kButtons[] = {{IDOK, "ok"}, {IDYES, "yes"}, {IDNO, "no"}, {IDCANCEL, "cancel"}};
    for (const auto& button : kButtons) {
      if (GetDlgItem(box, button.id) != nullptr) std::printf("%s\n", button.name);
    }
    return 0;
  }
  HWND dialog = FindDialog();
  if (dialog == nullptr) {
    std::printf("no dialog\n");
    return 1;
  }
  if (command == "state") return State(dialog);
  if (command == "listing") return Listing(dialog);
  if (command == "template") return Template(dialog);
  if (command == "where" && argc > 2)
    return Where(dialog, static_cast<int>(std::strtol(argv[2], nullptr, 10)));
  if (command == "close") return PostMessageW(dialog, WM_CLOSE, 0, 0) ? 0 : 1;
  if (command == "activate") return SetForegroundWindow(dialog) ? 0 : 1;
  std::fprintf(stderr, "unknown command %s\n", command.c_str());
  return 2;
}

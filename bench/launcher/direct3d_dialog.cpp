// The floor of the launcher's start-up benchmark: a minimal dialog program that
// makes the launcher's Direct3D calls. Before its window exists it creates the
// Direct3D object (d3d8.dll loaded at run time) and enumerates the adapters and
// modes through the same enumeration as the launcher; its dialog then lists
// adapters, resolutions and depths in three combo boxes and paints.
#include <windows.h>

#include <cstdio>
#include <set>
#include <utility>

#include "bench/launcher/dialog_template.h"
#include "renderer/d3d8/device_enumeration.h"
#include "renderer/d3d8/direct3d8.h"
#include "renderer/renderer.h"

namespace {

constexpr WORD kAdapterList = 101;
constexpr WORD kResolutionList = 102;
constexpr WORD kDepthList = 103;

engine::DescriptionList descriptions;

void AddText(HWND dialog, WORD list, const char* text) {
  SendDlgItemMessageA(dialog, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// Each adapter, resolution and depth once, the first of each selected.
void FillLists(HWND dialog) {
  std::set<engine::u32> adapters;
  std::set<std::pair<engine::u32, engine::u32>> resolutions;
  std::set<engine::i32> depths;
  descriptions.Rewind();
  while (const engine::DeviceDescription* d = descriptions.Next()) {
    char text[32];
    if (adapters.insert(d->adapter).second) {
      std::snprintf(text, sizeof text, "Adapter %u", static_cast<unsigned>(d->adapter));
      AddText(dialog, kAdapterList, text);
    }
    if (resolutions.emplace(d->width, d->height).second) {
      std::snprintf(text, sizeof text, "%u x %u", static_cast<unsigned>(d->width),
                    static_cast<unsigned>(d->height));
      AddText(dialog, kResolutionList, text);
    }
    if (depths.insert(d->bitsPerPixel).second) {
      std::snprintf(text, sizeof text, "%d bits", static_cast<int>(d->bitsPerPixel));
      AddText(dialog, kDepthList, text);
    }
  }
  for (const WORD list : {kAdapterList, kResolutionList, kDepthList})
    SendDlgItemMessageA(dialog, list, CB_SETCURSEL, 0, 0);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    FillLists(dialog);
    return TRUE;
  }
  return bench::CloseOnOkOrEscape(dialog, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  engine::Direct3D8* direct3d = engine::SystemDirect3D8Library().Direct3DCreate8(engine::d3d::kSdkVersion);
  if (direct3d != nullptr) {
    engine::CollectDeviceDescriptions(*direct3d, {640, 480, 16, 0, engine::kHardwareVertexShaderRule},
                                      descriptions);
  }
  bench::DialogTemplate dialog(L"Direct3D dialog");
  const DWORD list = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
  dialog.Add(bench::kComboBoxClass, L"", kAdapterList, list, 7, 20, 254, 120);
  dialog.Add(bench::kComboBoxClass, L"", kResolutionList, list, 7, 60, 254, 120);
  dialog.Add(bench::kComboBoxClass, L"", kDepthList, list, 7, 100, 254, 120);
  dialog.Add(bench::kButtonClass, L"OK", IDOK, WS_TABSTOP | BS_PUSHBUTTON, 211, 172, 50, 14);
  const auto result = DialogBoxIndirectParamW(instance, dialog.Template(), nullptr, DialogProc, 0);
  descriptions.DeleteAll();
  if (direct3d != nullptr) direct3d->Release();
  return static_cast<int>(result);
}

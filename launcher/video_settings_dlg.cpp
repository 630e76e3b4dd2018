/*
 * Ties the settings logic to a Win32 dialog. Opening it sets icons, captions and the side picture,
 * then reads the stored selection and fills the lists; later list changes are forwarded to
 * m_settings, which does the cascading. Play saves the selection, starts the game and reports a
 * failed start before closing, while Cancel closes without saving.
 */
#include "launcher/video_settings_dlg.h"

#include <string>

#include "launcher/captions.h"
#include "launcher/framework/data_exchange.h"
#include "launcher/game_launch.h"
#include "launcher/game_process_win32.h"
#include "launcher/registry_win32.h"
#include "launcher/resources/resource.h"
#include "launcher/string_resources_win32.h"

namespace {

// Works because wchar_t is 16 bits wide on Windows. The pointer is valid only while text lives and
// is not modified.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// The DPI the side picture is drawn for: one bitmap pixel per screen pixel.
constexpr int kPictureDpi = 96;

// The dialog's first picture control: the side picture, which has no id of its own.
HWND BitmapControl(HWND dialog) {
  HWND control = FindWindowExW(dialog, nullptr, L"Static", nullptr);
  // The control type is a number in the low style bits, so it is masked out before the comparison;
  // other style flags would spoil a plain test. Passing the last control found continues the
  // search after it.
  while (control != nullptr && (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP)
    control = FindWindowExW(dialog, control, L"Static", nullptr);
  return control;
}

// A copy of picture scaled by dpi / kPictureDpi, smoothed; null when it cannot be made.
HBITMAP ScaledPicture(HBITMAP picture, int dpi) {
  BITMAP size{};
  if (GetObjectW(picture, sizeof size, &size) == 0) return nullptr;
  // MulDiv multiplies before it divides and rounds to nearest: 200 pixels at 120 DPI become 250.
  const int width = MulDiv(size.bmWidth, dpi, kPictureDpi);
  const int height = MulDiv(size.bmHeight, dpi, kPictureDpi);
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  HBITMAP scaled = CreateCompatibleBitmap(screen, width, height);
  if (scaled != nullptr) {
    // The previous objects are put back below, because a bitmap must not stay selected in a device
    // context when the context is deleted or the bitmap is used elsewhere.
    HGDIOBJ fromBefore = SelectObject(from, picture);
    HGDIOBJ toBefore = SelectObject(to, scaled);
    SetStretchBltMode(to, HALFTONE);
    // Win32 asks for the brush origin to be set again after switching to HALFTONE, or the brush
    // pattern may be misaligned.
    SetBrushOrgEx(to, 0, 0, nullptr);
    StretchBlt(to, 0, 0, width, height, from, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
    SelectObject(from, fromBefore);
    SelectObject(to, toBefore);
  }
  DeleteDC(to);
  DeleteDC(from);
  ReleaseDC(nullptr, screen);
  return scaled;
}

}  // namespace

// m_settings is declared before the three lists, so it is built while they are not yet
// constructed. It may only bind the references here, not call through them.
CVideoSettingsDlg::CVideoSettingsDlg(HWND parent)
    : CDialog(IDD_VIDEO_SETTINGS, parent),
      m_hIcon(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME))),
      m_settings(m_adapterList, m_resolutionList, m_depthList) {}

// The scaled bitmap belongs to this object, not to the picture control; it is null when no scaling
// was needed or possible.
CVideoSettingsDlg::~CVideoSettingsDlg() {
  if (m_scaledPicture != nullptr) DeleteObject(m_scaledPicture);
}

MessageMap CVideoSettingsDlg::GetMessageMap() const {
  // Static, so the table outlives the call that returns it.
  static const MessageMapEntry entries[] = {
      OnMessage<&CVideoSettingsDlg::OnPaint>(WM_PAINT),
      OnMessage<&CVideoSettingsDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
      OnCommand<&CVideoSettingsDlg::OnBnClickedCancel>(BN_CLICKED, IDC_CANCEL_BUTTON),
      OnCommand<&CVideoSettingsDlg::OnBnClickedPlay>(BN_CLICKED, IDC_PLAY),
      OnCommand<&CVideoSettingsDlg::OnCbnSelchangeAdapter>(CBN_SELCHANGE, IDC_ADAPTER),
      OnCommand<&CVideoSettingsDlg::OnCbnSelchangeResolution>(CBN_SELCHANGE, IDC_RESOLUTION),
      OnCommand<&CVideoSettingsDlg::OnCbnSelchangeDepth>(CBN_SELCHANGE, IDC_DEPTH),
  };
  return {entries, static_cast<int>(std::size(entries))};
}

// Ties each list member to its control id; the lists need their controls before FillLists adds
// items.
void CVideoSettingsDlg::DoDataExchange(CDataExchange* dataExchange) {
  CDialog::DoDataExchange(dataExchange);
  DDX_Control(dataExchange, IDC_ADAPTER, m_adapterList);
  DDX_Control(dataExchange, IDC_RESOLUTION, m_resolutionList);
  DDX_Control(dataExchange, IDC_DEPTH, m_depthList);
}

BOOL CVideoSettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  SetCaptions();
  ScaleSidePicture();

  launcher::Win32SettingsRegistry registry;
  // Read before the lists are filled, because FillLists looks for the stored adapter, size and
  // depth as it adds items.
  m_settings.ReadSettings(registry);
  m_settings.FillLists(m_renderer, m_renderer.direct3d);
  return TRUE;
}

void CVideoSettingsDlg::SetCaptions() {
  launcher::Win32StringResources resources;
  const std::uint16_t language = resources.SystemDefaultLanguage();
  for (const launcher::CaptionBinding& binding : launcher::kCaptionBindings) {
    const std::u16string caption = launcher::LoadCaption(resources, binding.stringId, language);
    // Missing everywhere: the template's own text stays.
    if (!caption.empty()) SetDlgItemTextW(m_hWnd, binding.controlId, Wide(caption));
  }
}

void CVideoSettingsDlg::ScaleSidePicture() {
  HDC screen = GetDC(nullptr);
  // The vertical DPI serves for both directions, so the picture keeps its proportions.
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (dpi == kPictureDpi) return;
  HWND control = BitmapControl(m_hWnd);
  if (control == nullptr) return;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): STM_GETIMAGE answers with the handle as its result.
  auto* shown = reinterpret_cast<HBITMAP>(SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0));
  if (shown == nullptr) return;
  // Stored in the member before it is shown, so the destructor can delete it. On failure the
  // control keeps the template's picture.
  m_scaledPicture = ScaledPicture(shown, dpi);
  // The control takes the new bitmap's size; the template's bitmap stays its own.
  if (m_scaledPicture != nullptr)
    SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_scaledPicture));
}

// Only a minimised window is painted by hand, with the icon in its middle; otherwise the default
// handling does the work.
void CVideoSettingsDlg::OnPaint() {
  if (!IsIconic(m_hWnd)) {
    Default();
    return;
  }
  PAINTSTRUCT paint;
  // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(m_hWnd, &paint);
  SendMessageA(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  GetClientRect(m_hWnd, &client);
  // The added 1 rounds an odd remainder up: a 37-pixel client area and a 32-pixel icon give 3.
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, m_hIcon);
  EndPaint(m_hWnd, &paint);
}

// Windows asks for this cursor while a minimised window is dragged; icon and cursor handles are
// interchangeable in Win32.
HCURSOR CVideoSettingsDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CVideoSettingsDlg::OnBnClickedCancel() { EndDialog(0); }

void CVideoSettingsDlg::OnBnClickedPlay() {
  // Saved before the start, because the game reads its selection from the same registry values.
  SaveSettings();
  launcher::Win32GameProcess process;
  const launcher::GameStart start = launcher::StartGameBesideLauncher(process);
  if (start.error != 0) ShowStartFailure(start);
  // The message box blocks until it is dismissed, so the dialog is still there as its owner and
  // closes afterwards, whether or not the game started.
  EndDialog(0);
}

void CVideoSettingsDlg::ShowStartFailure(const launcher::GameStart& start) {
  launcher::Win32StringResources resources;
  const std::uint16_t language = resources.SystemDefaultLanguage();
  // One language in the box: the system's reason only in the language of the headline.
  const std::uint16_t set = launcher::CaptionSetLanguage(resources, IDS_START_FAILED, language);
  const std::u16string format = launcher::LoadCaption(resources, IDS_START_FAILED, language);
  const std::uint16_t remedyId = launcher::StartFailureRemedy(start.error);
  // Id 0 means there is no remedy text for this error, and the message is then built with an empty
  // one.
  const std::u16string remedy = remedyId == 0 ? u"" : launcher::LoadCaption(resources, remedyId, language);
  const std::u16string message = launcher::StartFailureMessage(
      format, start.gamePath, remedy,
      launcher::SystemErrorText(start.error, launcher::SystemTextLanguages(set, language)), start.error);
  MessageBoxW(m_hWnd, Wide(message), L"Duskrun 2", MB_OK | MB_ICONERROR);
}

std::int32_t CVideoSettingsDlg::SaveSettings() {
  launcher::Win32SettingsRegistry registry;
  return m_settings.SaveSettings(registry);
}

bool CVideoSettingsDlg::LaunchProgram(const std::u16string& fullPath) {
  launcher::Win32GameProcess process;
  // The launch answers with an error code, so 0 becomes true.
  return launcher::LaunchProgram(fullPath, process) == 0;
}

void CVideoSettingsDlg::OnCbnSelchangeAdapter() { m_settings.OnCbnSelchangeAdapter(); }
void CVideoSettingsDlg::OnCbnSelchangeResolution() { m_settings.OnCbnSelchangeResolution(); }
void CVideoSettingsDlg::OnCbnSelchangeDepth() { m_settings.OnCbnSelchangeDepth(); }

// The video settings dialog: three cascading lists of what Direct3D offers,
// "Jogar" to store the choice and start the game, and captions in the
// system's language. The list logic and the stored selection live in
// VideoSettings; this class connects them to the window.
#pragma once

#include "launcher/dialog_combo_list.h"
#include "launcher/framework/dialog.h"
#include "launcher/game_launch.h"
#include "launcher/video_settings.h"
#include "renderer/d3d8/d3d8_renderer.h"

class CVideoSettingsDlg : public CDialog {
 public:
  explicit CVideoSettingsDlg(HWND parent = nullptr);
  ~CVideoSettingsDlg() override;

  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnBnClickedCancel();
  void OnBnClickedPlay();
  void OnCbnSelchangeAdapter();
  void OnCbnSelchangeResolution();
  void OnCbnSelchangeDepth();

  // Writes the stored selection; the status of the last registry call.
  std::int32_t SaveSettings();
  // Starts the program at fullPath; true when the process was created.
  bool LaunchProgram(const std::u16string& fullPath);

 protected:
  void DoDataExchange(CDataExchange* dataExchange) override;
  BOOL OnInitDialog() override;
  MessageMap GetMessageMap() const override;

 private:
  void SetCaptions();
  // The side picture is drawn for 96 DPI and a picture control shows a bitmap
  // at its own size: above 96 DPI it is scaled up to fill the dialog's side.
  void ScaleSidePicture();
  // The player's word on a game that did not start: its path and the system's
  // reason, in the dialog's language, over the dialog.
  void ShowStartFailure(const launcher::GameStart& start);

  HICON m_hIcon;                      // the application icon at the large-icon size
  HBITMAP m_scaledPicture = nullptr;  // the side picture at the system's DPI, when not 96
  engine::D3D8Renderer m_renderer;    // asked only for its adapters and modes
  // The catalogue, the adapter entry of the first list's selection and the
  // stored selection (m_catalogue, m_currentAdapter, m_adapter, m_resolution, m_depth).
  launcher::VideoSettings m_settings;
  launcher::DialogComboList m_adapterList;     // control 1002
  launcher::DialogComboList m_resolutionList;  // control 1003
  launcher::DialogComboList m_depthList;       // control 1005
};

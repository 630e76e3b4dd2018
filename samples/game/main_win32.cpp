// Duskrun2.exe, the sample game host: starts from the video mode the launcher
// stored, mounts the sample packs, loads its art through CZFile, and draws an
// animated scene through the renderer's 2D batch until Escape. F12 saves a
// screenshot. Switches: see game_options.h; exit status 0 when every step
// succeeded, 2 when the scene ran with placeholders for broken images, 1 on failure.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// after windows.h, whose types it uses
#include <shlobj.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "filelayer/file_settings.h"
#include "filelayer/pack_mount.h"
#include "launcher/registry_win32.h"
#include "renderer/d3d8/d3d8_renderer.h"
#include "renderer/windows/host_window_windows.h"
#include "samples/game/game_log.h"
#include "samples/game/game_options.h"
#include "samples/game/game_textures.h"
#include "samples/game/gdi_font.h"
#include "samples/game/sample_image.h"
#include "samples/game/sample_packs.h"
#include "samples/game/stored_video_mode.h"

#undef DrawText

namespace {

using namespace samplegame;

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;
bool quitRequested = false;
bool screenshotRequested = false;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) quitRequested = true;
  if (message == WM_KEYDOWN && wParam == VK_F12) screenshotRequested = true;
  if (message == WM_CLOSE) {
    quitRequested = true;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The program's path in the ANSI code page, as GetCommandLineA spells it too.
std::string ModulePath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return length == 0 || length >= MAX_PATH ? "" : std::string(path, length);
}

// The game's folder with its trailing backslash, as UTF-16: any folder name,
// whatever the ANSI code page holds.
std::wstring GameFolder() {
  std::vector<wchar_t> path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return {};
  const std::wstring module(path.data(), length);
  const std::size_t slash = module.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : module.substr(0, slash + 1);
}

std::string Utf8(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string out(length > 0 ? length : 0, '\0');
  if (length > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), length, nullptr,
                        nullptr);
  return out;
}

std::wstring FromUtf8(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(length > 0 ? length : 0, L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), length);
  return out;
}

// The per-user folder for the log when the game's own folder is read-only (as
// under Program Files for a player without administrator rights).
std::wstring PerUserLogFolder() {
  wchar_t base[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, base))) return {};
  std::wstring folder = std::wstring(base) + L"\\Duskrun2";
  CreateDirectoryW(folder.c_str(), nullptr);  // there already is fine; a failure shows at the open
  return folder + L"\\";
}

// Opens Duskrun2.log in the game's folder, else in the per-user folder; the
// full path of the log, empty when neither takes it.
std::wstring OpenLogBesideGameOrPerUser(const std::wstring& gameFolder) {
  const std::wstring perUser = PerUserLogFolder();
  for (const std::wstring* folder : {&gameFolder, &perUser}) {
    if (folder->empty()) continue;
    std::wstring path = *folder + L"Duskrun2.log";
    if (std::FILE* file = _wfopen(path.c_str(), L"w")) {
      UseGameLogFile(file);
      return path;
    }
  }
  return {};
}

std::wstring logPath;  // where the log is written, for the player's message boxes

// Started by the launcher, the game has no console: the player learns why it
// stops from a message box that also says where the log is.
void TellPlayer(const GameOptions& options, const std::string& text) {
  if (!ShowsMessageBoxes(options)) return;
  const std::wstring message = FromUtf8(text) + L"\n\nLog: " + (logPath.empty() ? L"-" : logPath);
  MessageBoxW(nullptr, message.c_str(), L"Duskrun 2", MB_OK | MB_ICONERROR);
}

// A relative path is taken from directory (empty: the current directory, which
// main makes the game's own folder, since the launcher does not choose it).
std::string BesideGame(const std::string& directory, const std::string& path) {
  const bool absolute = path.size() > 1 && (path[1] == ':' || path[0] == '\\' || path[0] == '/');
  return absolute ? path : directory + path;
}

struct Game {
  engine::D3D8Renderer renderer;
  SceneArt art;
  SceneTexture fontTexture;
  FontTexels fontTexels;
  engine::Font font{};
  engine::Camera camera{};
  std::string title = "Duskrun 2";
  std::string description;
};

bool PrepareFont(Game& game) {
  if (!BuildGdiFont("Tahoma", 15, game.fontTexels)) {
    GameLog("font: GDI could not draw the glyphs");
    return false;
  }
  if (!AddSceneTexture(game.renderer, game.fontTexture, kFontTextureWidth, kFontTextureHeight,
                       game.fontTexels.argb, 1, engine::kBlendModeAlpha)) {
    GameLog("font: the device refused its texture");
    return false;
  }
  game.font = engine::Font{kFontGlyphCount,        game.fontTexels.present,
                           game.fontTexels.glyphs, &game.fontTexture.material,
                           kFontTextureWidth,      kFontTextureHeight};
  game.renderer.currentFont = &game.font;
  return true;
}

bool DrawFrame(Game& game, DWORD start) {
  if (game.renderer.IsDeviceLost() == 1) {
    if (game.renderer.IsDeviceResettable() != 1) return true;  // not yet: try again next frame
    if (game.renderer.ResetDevice() != 1) return false;
  }
  const float seconds = static_cast<float>(GetTickCount() - start) / 1000.0f;
  return DrawSceneFrame(game.renderer, game.art, game.camera, seconds, game.title, game.description);
}

bool SaveShot(Game& game, const std::string& path) {
  const bool saved = game.renderer.SaveScreenshot(path.c_str()) == 1;
  GameLog(saved ? "screenshot %s (%dx%d)" : "screenshot %s could not be saved", path.c_str(),
          game.renderer.screenWidth, game.renderer.screenHeight);
  return saved;
}

// Test mode: frames frames, then a screenshot. The first front-buffer read of
// a process comes back black under wine, so one read is done before the last frame.
bool RunTestFrames(Game& game, int frames, const std::string& screenshot) {
  const DWORD start = GetTickCount();
  for (int frame = 1; frame < frames; ++frame) {
    engine::PumpWindowMessages();
    if (!DrawFrame(game, start)) return false;
  }
  std::vector<unsigned char> warmUp(static_cast<std::size_t>(game.renderer.screenWidth) *
                                    game.renderer.screenHeight * 3);
  game.renderer.CaptureFrontBuffer(warmUp.data());
  engine::PumpWindowMessages();
  if (!DrawFrame(game, start)) return false;
  GameLog("drew %d frames, framesPerSecond %.1f", frames, static_cast<double>(game.renderer.framesPerSecond));
  return SaveShot(game, screenshot);
}

bool Play(Game& game, const std::string& screenshot) {
  const DWORD start = GetTickCount();
  while (!quitRequested) {
    engine::PumpWindowMessages();
    if (!DrawFrame(game, start)) return false;
    if (screenshotRequested) {
      screenshotRequested = false;
      SaveShot(game, screenshot);
    }
  }
  return true;
}

int Run(const GameOptions& options, const std::string& directory) {
  Game game;
  launcher::Win32SettingsRegistry registry;
  const StoredVideoMode mode = ReadStoredVideoMode(registry);
  if (game.renderer.EnumerateDevices(kWindowWidth, kWindowHeight, 16, 0, 1) != 1) {
    GameLog("no Direct3D 8 device could be enumerated");
    TellPlayer(options, "No Direct3D 8 device could be found (is d3d8.dll there?).");
    return 1;
  }
  std::string report;
  if (!SelectStartDevice(game.renderer, mode, options.windowed, report)) {
    GameLog("%s", report.c_str());
    return 1;
  }
  GameLog("device: %s", report.c_str());
  game.description = game.renderer.selected.text;
  const bool fullScreen = game.renderer.selected.fullScreen == 1;
  const int width = fullScreen ? static_cast<int>(game.renderer.selected.width) : kWindowWidth;
  const int height = fullScreen ? static_cast<int>(game.renderer.selected.height) : kWindowHeight;

  filelayer::PackRegistry packs;
  std::string refusal;
  if (!MountSamplePacks(packs, directory, options.damagePreload, refusal)) {
    // Started by the launcher, the game has no console: the player learns why here.
    TellPlayer(options, refusal);
    return 1;
  }
  std::string sceneText;
  if (LoadTextByName(kSceneText, sceneText))
    game.title = sceneText.substr(0, sceneText.find_first_of("\r\n"));

  HWND window = engine::OpenHostWindow(
      {"Duskrun2SampleGame", "Duskrun 2", WindowProcedure, width, height, fullScreen, 40, 40});
  if (window == nullptr || game.renderer.Init(window) != 1) {
    GameLog("the device could not be created for the window");
    return 1;
  }
  GameLog("screen %dx%d", game.renderer.screenWidth, game.renderer.screenHeight);
  game.camera = PixelCamera(game.renderer.screenWidth, game.renderer.screenHeight);
  int placeholders = 0;
  bool ok = PrepareFont(game) && LoadSceneArt(game.renderer, game.art, placeholders);
  const std::string screenshot = BesideGame(directory, options.screenshot);
  if (ok)
    ok =
        options.testFrames > 0 ? RunTestFrames(game, options.testFrames, screenshot) : Play(game, screenshot);
  game.renderer.currentFont = nullptr;
  game.renderer.Shutdown();
  DestroyWindow(window);
  filelayer::fileLayerSettings.packRegistry = nullptr;
  filelayer::UnmountAll(packs);
  if (!ok) {
    GameLog("FAILED");
    return 1;
  }
  GameLog(placeholders == 0 ? "sample game OK" : "sample game ran with %d placeholder image(s)",
          placeholders);
  return placeholders == 0 ? 0 : 2;
}

}  // namespace

int main() {
  // Packs, screenshots and the log are found by relative names from the
  // game's own folder, so a folder name outside the ANSI code page works too.
  const std::wstring folder = GameFolder();
  const bool inOwnFolder = !folder.empty() && SetCurrentDirectoryW(folder.c_str());
  const std::string directory;  // relative names from here on
  logPath = OpenLogBesideGameOrPerUser(folder);
  if (!inOwnFolder) GameLog("could not enter the game's folder %s", Utf8(folder).c_str());
  GameLog("log: %s", Utf8(logPath.empty() ? std::wstring(L"(none)") : logPath).c_str());
  // Not argv: the launcher's unquoted path would be split at its spaces.
  std::vector<std::string> args =
      SplitOptionText(ArgumentsAfterProgram(GetCommandLineA(), ModulePath()).c_str());
  for (const std::string& word : SplitOptionText(std::getenv(kOptionsVariable))) args.push_back(word);
  GameOptions options;
  std::string error;
  if (!ParseGameOptions(args, options, error)) {
    GameLog("%s", error.c_str());
    return 1;
  }
  return Run(options, directory);
}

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
#include <functional>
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
#include "samples/game/player_box_win32.h"
#include "samples/game/player_messages.h"
#include "samples/game/running_game_win32.h"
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

// A relative path is taken from directory (empty: the current directory, which
// main makes the game's own folder, since the launcher does not choose it).
bool IsAbsolutePath(const std::string& path) {
  return path.size() > 1 && (path[1] == ':' || path[0] == '\\' || path[0] == '/');
}

std::string BesideGame(const std::string& directory, const std::string& path) {
  return IsAbsolutePath(path) ? path : directory + path;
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
  std::function<void()> afterFirstFrame;  // what the player is told once the scene is on screen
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
  if (!DrawSceneFrame(game.renderer, game.art, game.camera, seconds, game.title, game.description))
    return false;
  if (game.afterFirstFrame) {
    const std::function<void()> tell = std::move(game.afterFirstFrame);
    game.afterFirstFrame = nullptr;
    tell();
  }
  return true;
}

// Where a screenshot is saved: path, or the game's folder and path when it is relative.
struct ShotPlace {
  std::string path;       // as the renderer opens it
  std::string shownPath;  // the full Windows path the player is shown
};

bool SaveShot(Game& game, const ShotPlace& shot, PlayerMessenger& messenger) {
  const bool saved = game.renderer.SaveScreenshot(shot.path.c_str()) == 1;
  GameLog(saved ? "screenshot %s (%dx%d)" : "screenshot %s could not be saved", shot.shownPath.c_str(),
          game.renderer.screenWidth, game.renderer.screenHeight);
  if (!saved) messenger.Tell(PlayerProblem::kScreenshotFailed, shot.shownPath);
  return saved;
}

// Test mode: frames frames, then a screenshot. The first front-buffer read of
// a process comes back black under wine, so one read is done before the last frame.
bool RunTestFrames(Game& game, int frames, const ShotPlace& screenshot, PlayerMessenger& messenger) {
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
  return SaveShot(game, screenshot, messenger);
}

bool Play(Game& game, const ShotPlace& screenshot, PlayerMessenger& messenger) {
  const DWORD start = GetTickCount();
  while (!quitRequested) {
    engine::PumpWindowMessages();
    if (!DrawFrame(game, start)) return false;
    if (screenshotRequested) {
      screenshotRequested = false;
      SaveShot(game, screenshot, messenger);
    }
  }
  return true;
}

// The game's folder in UTF-8 with its trailing backslash, for the paths the player is shown.
struct GamePlace {
  std::string directory;  // prefix of the names the game opens (empty: the current directory)
  std::string folder;     // the game's folder as the player knows it
};

HWND OpenGameWindow(int width, int height, bool fullScreen) {
  return engine::OpenHostWindow(
      {kGameWindowClass, "Duskrun 2", WindowProcedure, width, height, fullScreen, 40, 40});
}

// Opens the window and creates the device on it. When the full-screen device
// cannot be made, the player is offered a window; the stored choice stays as
// it is, so the next duskgate start shows it as before. Null when there is no
// device at all.
HWND OpenWindowWithDevice(Game& game, const GameOptions& options, const StoredVideoMode& mode,
                          PlayerMessenger& messenger) {
  const bool fullScreen = game.renderer.selected.fullScreen == 1;
  const int width = fullScreen ? static_cast<int>(game.renderer.selected.width) : kWindowWidth;
  const int height = fullScreen ? static_cast<int>(game.renderer.selected.height) : kWindowHeight;
  HWND window = OpenGameWindow(width, height, fullScreen);
  const bool refused = fullScreen && options.refuseFullScreen;
  if (window != nullptr && !refused && game.renderer.Init(window) == 1) return window;
  GameLog("the device could not be created for the window%s",
          refused ? " (refused, --refuse-full-screen)" : "");
  if (window != nullptr) DestroyWindow(window);
  if (!fullScreen) {
    messenger.Tell(PlayerProblem::kWindowUnavailable, "");
    return nullptr;
  }
  game.renderer.Shutdown();
  if (!messenger.Ask(PlayerProblem::kFullScreenUnavailable,
                     VideoModeText(mode.width, mode.height, mode.depth))) {
    GameLog("the player chose not to play in a window");
    return nullptr;
  }
  if (game.renderer.SelectDefaultDevice() != 1) return nullptr;
  GameLog("device: windowed, the player chose a window: %s", game.renderer.selected.text);
  game.description = game.renderer.selected.text;
  window = OpenGameWindow(kWindowWidth, kWindowHeight, false);
  if (window != nullptr && game.renderer.Init(window) == 1) return window;
  GameLog("the windowed device could not be created either");
  if (window != nullptr) DestroyWindow(window);
  messenger.Tell(PlayerProblem::kWindowUnavailable, "");
  return nullptr;
}

ShotPlace ScreenshotPlace(const GamePlace& place, const std::string& screenshot) {
  const bool absolute = IsAbsolutePath(screenshot);
  return {BesideGame(place.directory, screenshot),
          absolute ? WindowsPath("", screenshot) : WindowsPath(place.folder, screenshot)};
}

int Run(const GameOptions& options, const GamePlace& place, PlayerMessenger& messenger, Win32PlayerBox& box) {
  Game game;
  launcher::Win32SettingsRegistry registry;
  const StoredVideoMode mode = ReadStoredVideoMode(registry);
  if (game.renderer.EnumerateDevices(kWindowWidth, kWindowHeight, 16, 0, 1) != 1) {
    GameLog("no Direct3D 8 device could be enumerated");
    messenger.Tell(PlayerProblem::kNoDirect3D, "");
    return 1;
  }
  std::string report;
  if (!SelectStartDevice(game.renderer, mode, options.windowed, report)) {
    GameLog("%s", report.c_str());
    messenger.Tell(PlayerProblem::kNoDirect3D, "");
    return 1;
  }
  GameLog("device: %s", report.c_str());
  game.description = game.renderer.selected.text;
  const bool storedModeMissing =
      !options.windowed && FindFullScreenDescription(game.renderer.descriptions, mode) == nullptr;

  filelayer::PackRegistry packs;
  PackRefusal refusal;
  if (!MountSamplePacks(packs, place.directory, options.damagePreload, refusal)) {
    messenger.Tell(PackProblem(refusal.mountError), WindowsPath(place.folder, refusal.packPath));
    return 1;
  }
  std::string sceneText;
  if (LoadTextByName(kSceneText, sceneText))
    game.title = sceneText.substr(0, sceneText.find_first_of("\r\n"));

  // The stored choice that is gone is told before the window opens: the
  // player then knows why the game is not full screen.
  if (storedModeMissing)
    messenger.Tell(PlayerProblem::kStoredModeMissing, VideoModeText(mode.width, mode.height, mode.depth));
  HWND window = OpenWindowWithDevice(game, options, mode, messenger);
  if (window == nullptr) {
    filelayer::fileLayerSettings.packRegistry = nullptr;
    filelayer::UnmountAll(packs);
    return 1;
  }
  box.SetOwner(window);
  GameLog("screen %dx%d", game.renderer.screenWidth, game.renderer.screenHeight);
  game.camera = PixelCamera(game.renderer.screenWidth, game.renderer.screenHeight);
  int placeholders = 0;
  bool ok = PrepareFont(game) && LoadSceneArt(game.renderer, game.art, placeholders);
  if (placeholders > 0) {
    const std::string artPack = WindowsPath(place.folder, kArtPack);
    game.afterFirstFrame = [&messenger, artPack] {
      messenger.Tell(PlayerProblem::kTexturesDamaged, artPack);
    };
  }
  const ShotPlace screenshot = ScreenshotPlace(place, options.screenshot);
  if (ok)
    ok = options.testFrames > 0 ? RunTestFrames(game, options.testFrames, screenshot, messenger)
                                : Play(game, screenshot, messenger);
  box.SetOwner(nullptr);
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

// A second start while the game runs: its window comes to the front, waited
// for a little while the first game is still opening it.
int ShowTheRunningGame() {
  for (int tenth = 0; tenth < 100; ++tenth) {
    if (BringRunningGameToFront()) return 0;
    Sleep(100);
  }
  return 0;
}

}  // namespace

int main() {
  // Before the log is opened: a second game must not start it afresh.
  const RunningGame running;
  if (running.AnotherIsRunning()) return ShowTheRunningGame();
  // Packs, screenshots and the log are found by relative names from the
  // game's own folder, so a folder name outside the ANSI code page works too.
  const std::wstring folder = GameFolder();
  const bool inOwnFolder = !folder.empty() && SetCurrentDirectoryW(folder.c_str());
  const GamePlace place{"", Utf8(folder)};  // relative names from here on
  const std::wstring logPath = OpenLogBesideGameOrPerUser(folder);
  if (!inOwnFolder) GameLog("could not enter the game's folder %s", place.folder.c_str());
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
  const LogPlace log{Utf8(logPath), logPath.empty() || logPath.rfind(folder, 0) == 0};
  Win32PlayerBox box;
  PlayerMessenger messenger(box, PlayerLanguageFor(SystemLanguage()), log, !ShowsMessageBoxes(options));
  return Run(options, place, messenger, box);
}

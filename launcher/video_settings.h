// The video settings behind the dialog's three lists: the catalogue, the
// adapter selected in the first list, and the stored selection that the
// registry holds between runs. The lists are reached only through ComboList,
// the registry only through SettingsRegistry, so all of it runs without a window.
#pragma once

#include "launcher/combo_list.h"
#include "launcher/mode_catalogue.h"
#include "launcher/settings_registry.h"

namespace launcher {

inline constexpr const char* kSettingsKey = "Software\\QUINTAVOX\\Duskrun2\\Release";
inline constexpr const char* kAdapterValue = "VideoAdapter";
inline constexpr const char* kResolutionValue = "VideoResolution";
inline constexpr const char* kDepthValue = "VideoDepth";

inline constexpr u32 kDefaultAdapter = 0;
inline constexpr u32 kDefaultResolution = ResolutionCode(800, 600);
inline constexpr u32 kDefaultDepth = 32;

// The enumeration the catalogue asks for: at least 640 x 480, 16 depth bits, no stencil.
inline constexpr engine::i32 kMinWidth = 640;
inline constexpr engine::i32 kMinHeight = 480;
inline constexpr engine::i32 kMinDepthBits = 16;
inline constexpr engine::i32 kMinStencilBits = 0;

// Reads the three stored values from the per-user key; each one that is
// missing or not 4 bytes long leaves its variable as it was. The launcher and
// the game read the stored selection through this one function.
void ReadStoredSelection(SettingsRegistry& registry, u32* adapter, u32* resolution, u32* depth);

class VideoSettings {
 public:
  // The lists belong to the caller and must outlive this object; they are not
  // touched here.
  VideoSettings(ComboList& adapterList, ComboList& resolutionList, ComboList& depthList);
  VideoSettings(const VideoSettings&) = delete;
  VideoSettings& operator=(const VideoSettings&) = delete;

  // Replaces the stored selection with the registry's values. A value that is
  // missing or not exactly 4 bytes long leaves its member as it was; the key is
  // never created.
  void ReadSettings(SettingsRegistry& registry);
  // Writes the three values, creating the key when it cannot be opened.
  // Returns the status of the last registry call made (0 for success).
  std::int32_t SaveSettings(SettingsRegistry& registry) const;

  // Enumerates (a second time without the vertex-shader rule when the first
  // pass accepts nothing), fills the catalogue and the adapter list, and
  // returns the index of the stored adapter's item, or -1. direct3d may be none.
  int BuildCatalogue(engine::Renderer& renderer, engine::Direct3D8* direct3d);
  // What the dialog does once the lists exist: build the catalogue, then select
  // the stored adapter's item and cascade from it when there is one.
  void FillLists(engine::Renderer& renderer, engine::Direct3D8* direct3d);

  // The three selection handlers; each also runs the one below it.
  void OnCbnSelchangeAdapter();
  void OnCbnSelchangeResolution();
  void OnCbnSelchangeDepth();

  ModeCatalogue m_catalogue;
  const AdapterModes* m_currentAdapter = nullptr;  // entry of the selected adapter, or none
  u32 m_adapter = kDefaultAdapter;                 // stored adapter ordinal
  u32 m_resolution = kDefaultResolution;           // stored resolution code
  u32 m_depth = kDefaultDepth;                     // stored colour depth in bits

 private:
  ComboList& adapterList_;
  ComboList& resolutionList_;
  ComboList& depthList_;
};

}  // namespace launcher

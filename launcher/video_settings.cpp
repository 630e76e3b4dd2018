/*
 * Sorts the renderer's device descriptions into sets of sizes per adapter and keeps three lists
 * and the stored selection in step with them. FillLists builds the catalogue, selects the stored
 * adapter's item and runs the adapter handler, which fills the sizes and runs the resolution
 * handler, which fills the depths and runs the depth handler. Each handler reads the current
 * selection of its own list, so the item must be selected before the handler runs.
 */
#include "launcher/video_settings.h"

#include <cstdio>
#include <cstring>

#include "renderer/d3d8/device_enumeration.h"

namespace launcher {
namespace {

// The value as a number when it is exactly 4 bytes long, whatever its type.
void ReadNumber(SettingsRegistry& registry, const char* name, u32* member) {
  unsigned char data[4] = {};
  // Goes in as the room in data and is compared afterwards as the value's length. Bytes 20 03 00
  // 00 give 0x320, which is 800: the lowest byte comes first.
  std::uint32_t size = sizeof data;
  if (registry.QueryValue(name, data, &size) != 0 || size != sizeof data) return;
  *member = data[0] | data[1] << 8 | data[2] << 16 | static_cast<u32>(data[3]) << 24;
}

}  // namespace

void ReadStoredSelection(SettingsRegistry& registry, u32* adapter, u32* resolution, u32* depth) {
  if (registry.OpenKey(kSettingsKey, KeyAccess::kRead) != 0) return;
  ReadNumber(registry, kAdapterValue, adapter);
  ReadNumber(registry, kResolutionValue, resolution);
  ReadNumber(registry, kDepthValue, depth);
  registry.CloseKey();
}

VideoSettings::VideoSettings(ComboList& adapterList, ComboList& resolutionList, ComboList& depthList)
    : adapterList_(adapterList), resolutionList_(resolutionList), depthList_(depthList) {}

void VideoSettings::ReadSettings(SettingsRegistry& registry) {
  ReadStoredSelection(registry, &m_adapter, &m_resolution, &m_depth);
}

std::int32_t VideoSettings::SaveSettings(SettingsRegistry& registry) const {
  if (registry.OpenKey(kSettingsKey, KeyAccess::kWrite) != 0) {
    // The writes below name no key, so they rely on OpenKey or CreateKey having left one open.
    const std::int32_t created = registry.CreateKey(kSettingsKey);
    if (created != 0) return created;
  }
  registry.SetDwordValue(kAdapterValue, m_adapter);
  registry.SetDwordValue(kResolutionValue, m_resolution);
  registry.SetDwordValue(kDepthValue, m_depth);
  return registry.CloseKey();
}

int VideoSettings::BuildCatalogue(engine::Renderer& renderer, engine::Direct3D8* direct3d) {
  int storedIndex = -1;
  bool accepted = false;
  m_currentAdapter = nullptr;
  // The second pass runs only when the first accepted nothing, so entries from the two rules never
  // mix.
  for (int pass = 0; !accepted && pass < 2; ++pass) {
    const u32 options = pass == 0 ? engine::kHardwareVertexShaderRule : 0;
    renderer.EnumerateDevices(kMinWidth, kMinHeight, kMinDepthBits, kMinStencilBits, options);
    renderer.descriptions.Rewind();
    while (const engine::DeviceDescription* d = renderer.descriptions.Next()) {
      if (!IsAcceptedDescription(*d)) continue;
      accepted = true;
      auto entry = m_catalogue.find(d->adapter);
      if (entry == m_catalogue.end()) {
        entry = m_catalogue.emplace(d->adapter, AdapterModes{d->adapter, {}, {}, {}, {}}).first;
        entry->second.name = AdapterName(direct3d, d->adapter);
        const int index = adapterList_.AddString(entry->second.name.c_str());
        adapterList_.SetItemData(index, d->adapter);
        if (d->adapter == m_adapter) {
          storedIndex = index;
          // Keeps the address of the catalogue's own entry, so adding further adapters must not
          // move it.
          m_currentAdapter = &entry->second;
        }
      }
      const u32 code = ResolutionCode(d->width, d->height);
      // Every accepted size goes in here whatever its depth; a size offered only at 15 bits is
      // therefore listed but has no depth to choose.
      entry->second.allResolutions.insert(code);
      if (d->bitsPerPixel == 16) entry->second.resolutions16.insert(code);
      if (d->bitsPerPixel == 32) entry->second.resolutions32.insert(code);
    }
  }
  return storedIndex;
}

void VideoSettings::FillLists(engine::Renderer& renderer, engine::Direct3D8* direct3d) {
  const int storedIndex = BuildCatalogue(renderer, direct3d);
  // The stored adapter is not on offer: its list stays filled but unselected, and the stored
  // values are kept.
  if (storedIndex == -1) return;
  adapterList_.SetCurSel(storedIndex);
  OnCbnSelchangeAdapter();
}

void VideoSettings::OnCbnSelchangeAdapter() {
  m_currentAdapter = nullptr;
  const int selected = adapterList_.GetCurSel();
  if (selected == -1) return;
  const u32 ordinal = adapterList_.GetItemData(selected);
  const auto entry = m_catalogue.find(ordinal);
  if (entry == m_catalogue.end()) return;
  m_currentAdapter = &entry->second;
  m_adapter = ordinal;

  resolutionList_.ResetContent();
  // Stays -1 when this adapter lacks the stored size. The resolution handler then finds no
  // selection, empties the depths and leaves m_resolution alone.
  int keep = -1;
  for (const u32 code : m_currentAdapter->allResolutions) {
    char text[32];
    std::snprintf(text, sizeof text, "%dx%d", static_cast<int>(ResolutionWidth(code)),
                  static_cast<int>(ResolutionHeight(code)));
    const int index = resolutionList_.AddString(text);
    resolutionList_.SetItemData(index, code);
    if (code == m_resolution) keep = index;
  }
  if (keep != -1) resolutionList_.SetCurSel(keep);
  OnCbnSelchangeResolution();
}

void VideoSettings::OnCbnSelchangeResolution() {
  // Emptied before the checks, so depths of an earlier size do not remain when no size is
  // selected.
  depthList_.ResetContent();
  if (m_currentAdapter == nullptr) return;
  const int selected = resolutionList_.GetCurSel();
  if (selected == -1) return;
  m_resolution = resolutionList_.GetItemData(selected);
  int choice = -1;
  struct DepthItem {
    const std::set<u32>& resolutions;
    const char* text;
    u32 bits;
  };
  const DepthItem depths[] = {{m_currentAdapter->resolutions16, "16bit", 16},
                              {m_currentAdapter->resolutions32, "32bit", 32}};
  for (const DepthItem& depth : depths) {
    if (depth.resolutions.count(m_resolution) == 0) continue;
    const int index = depthList_.AddString(depth.text);
    depthList_.SetItemData(index, depth.bits);
    // With 16 stored and a size offered only at 32, nothing matches and "32bit" is listed
    // unselected.
    if (m_depth == depth.bits) choice = index;
  }
  if (choice != -1) depthList_.SetCurSel(choice);
  OnCbnSelchangeDepth();
}

void VideoSettings::OnCbnSelchangeDepth() {
  const int selected = depthList_.GetCurSel();
  // Without a selection the stored depth survives, and is selected again once a chosen size offers
  // it.
  if (selected != -1) m_depth = depthList_.GetItemData(selected);
}

}  // namespace launcher

// The catalogue built from the machine profile of wine's virtual desktop lists
// exactly what the real dialog shows under wine (launcher_wine checks that side
// against the same file).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "launcher/dialog_listing.h"
#include "launcher/testing/memory_combo_list.h"
#include "launcher/video_settings.h"
#include "renderer/d3d8/d3d8_renderer.h"
#include "renderer/native/direct3d8_profile.h"
#include "renderer/native/machine_profile.h"
#include "testsupport/test_files.h"

namespace launcher {
namespace {

std::vector<ListedItem> Items(const MemoryComboList& list) {
  std::vector<ListedItem> items;
  for (const MemoryComboList::Item& item : list.items()) items.push_back({item.text, item.data});
  return items;
}

// Parsing must return 1 before anything else runs: the fatal assertion ends the test here, so the
// library is never built from a profile that failed to load.
TEST(WineDesktopCatalogue, ListsWhatTheRealDialogShows) {
  engine::MachineProfile profile;
  std::string error;
  ASSERT_EQ(
      engine::ParseMachineProfile(
          testsupport::ReadText(DUSKRUN_RENDERER_TESTDATA "/wine-virtual-desktop.profile"), &profile, &error),
      1)
      << error;
  engine::ProfileDirect3D8Library library(std::move(profile));
  engine::D3D8Renderer renderer(library);
  MemoryComboList adapterList, resolutionList, depthList(true);
  VideoSettings settings(adapterList, resolutionList, depthList);
  settings.FillLists(renderer, renderer.direct3d);

  // Defaults selected on opening.
  EXPECT_EQ(adapterList.GetCurSel(), 0);
  EXPECT_EQ(resolutionList.selectedText(), "800x600");
  EXPECT_EQ(depthList.selectedText(), "32bit");

  std::vector<ListedAdapter> listing;
  // Selecting an item in code sends no change notification in a Windows combo box, so each
  // selection is followed by its handler called by hand. The adapter comes first because the
  // resolutions read in the inner loop are those left by its handler.
  for (int a = 0; a < static_cast<int>(adapterList.items().size()); ++a) {
    adapterList.SetCurSel(a);
    settings.OnCbnSelchangeAdapter();
    ListedAdapter adapter{{adapterList.items()[a].text, adapterList.GetItemData(a)}, {}};
    for (int r = 0; r < static_cast<int>(resolutionList.items().size()); ++r) {
      resolutionList.SetCurSel(r);
      settings.OnCbnSelchangeResolution();
      // Items copies the depth entries now, while they belong to resolution r; the next pass
      // selects another resolution and runs the handler on the same list.
      adapter.resolutions.push_back(
          {{resolutionList.items()[r].text, resolutionList.GetItemData(r)}, Items(depthList)});
    }
    listing.push_back(adapter);
  }
  EXPECT_EQ(
      FormatListing(listing),
      ListingWithoutComments(testsupport::ReadText(DUSKRUN_LAUNCHER_TESTDATA "/wine-virtual-desktop.lists")));
  // at() throws on an empty list, so a catalogue without adapters fails here instead of reading
  // out of bounds.
  EXPECT_EQ(adapterList.items().at(0).text, "Wine Virtual Desktop Adapter");
}

}  // namespace
}  // namespace launcher

/*
 * Drives VideoSettings with scripted device descriptions and lists held in memory, so no window or
 * graphics card is needed. The Dialog fixture opens with a given stored selection, plays the
 * user's choices and turns the three lists into one string to compare. The tests cover the lists
 * at opening, the second enumeration pass, the contents of the catalogue, the cascade after a
 * choice, and the cases with no selection or no descriptions.
 */
#include "launcher/video_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/testing/launcher_test_support.h"
#include "launcher/testing/memory_combo_list.h"

namespace launcher {
namespace {

using engine::DeviceDescription;
using Pass = std::vector<DeviceDescription>;

// What the three lists show: items joined with '|', the selected one in brackets.
std::string Show(const MemoryComboList& list) {
  std::string shown;
  for (int i = 0; i < static_cast<int>(list.items().size()); ++i) {
    if (!shown.empty()) shown += '|';
    const std::string& text = list.items()[i].text;
    // Without a selection GetCurSel gives -1, which matches no index, so nothing is bracketed.
    // Three items with the second selected read "a|[b]|c".
    shown += i == list.GetCurSel() ? "[" + text + "]" : text;
  }
  return shown;
}

// Stands in for the window: it owns the lists and calls the handlers that notifications would
// reach. The lists are declared before settings, which holds references to them, so they are built
// first and destroyed last.
struct Dialog {
  explicit Dialog(std::vector<Pass> passes, std::vector<std::string> names = {"Card A", "Card B"})
      : renderer(std::move(passes)), adapters(std::move(names)) {}

  // Sets the stored members directly, taking the place of ReadSettings, and then opens as the real
  // dialog does.
  void Open(u32 adapter, u32 resolution, u32 depth) {
    settings.m_adapter = adapter;
    settings.m_resolution = resolution;
    settings.m_depth = depth;
    settings.FillLists(renderer, &adapters);
  }
  // Selects the item with this text and runs the handler of that list, as a user's click would. If
  // several items share a text, the last one is selected.
  void Choose(MemoryComboList& list, const std::string& text) {
    for (int i = 0; i < static_cast<int>(list.items().size()); ++i) {
      if (list.items()[i].text == text) list.SetCurSel(i);
    }
    // A text that is not on the list fails here, before a handler runs on the wrong item.
    // ASSERT_EQ leaves only this helper; the calling test goes on.
    ASSERT_EQ(list.selectedText(), text);
    // The lists are told apart by address, since their contents may be equal.
    if (&list == &adapterList) settings.OnCbnSelchangeAdapter();
    if (&list == &resolutionList) settings.OnCbnSelchangeResolution();
    if (&list == &depthList) settings.OnCbnSelchangeDepth();
  }
  std::string Lists() const {
    // An empty list leaves nothing between the separators, so an unselected adapter with no sizes
    // or depths reads "Card A /  / ".
    return Show(adapterList) + " / " + Show(resolutionList) + " / " + Show(depthList);
  }
  std::vector<u32> Stored() const { return {settings.m_adapter, settings.m_resolution, settings.m_depth}; }

  ScriptedRenderer renderer;
  NamedAdapters adapters;
  MemoryComboList adapterList;
  MemoryComboList resolutionList;
  MemoryComboList depthList{true};
  VideoSettings settings{adapterList, resolutionList, depthList};
};

// Adapter 0 offers 640x480, 800x600 and 1024x768 at 16 and 32 bits, 1280x1024 at 32 only.
Pass TypicalCard() {
  Pass pass;
  // The sizes arrive once per depth, so each of the first three is described twice and must still
  // be listed once.
  for (u32 bits : {16u, 32u}) {
    pass.push_back(Description(0, 640, 480, bits));
    pass.push_back(Description(0, 800, 600, bits));
    pass.push_back(Description(0, 1024, 768, bits));
  }
  pass.push_back(Description(0, 1280, 1024, 32));
  return pass;
}

// One opening: the descriptions on offer, the stored selection, and the text expected from
// Lists().
struct OpenCase {
  const char* name;
  Pass pass;
  u32 adapter, resolution, depth;
  std::string lists;
};

TEST(VideoSettings, ListsWhenTheDialogOpens) {
  // Each row varies one thing the cascade depends on. For example, with 1280x1024 and depth 16
  // stored, the size is found and selected, but only "32bit" is offered for it, so no depth is
  // bracketed. With 1600x1200 stored, no size is selected and the depth list stays empty.
  const OpenCase cases[] = {
      {"defaults", TypicalCard(), 0, ResolutionCode(800, 600), 32,
       "[Card A] / 640x480|[800x600]|1024x768|1280x1024 / 16bit|[32bit]"},
      {"stored depth 16", TypicalCard(), 0, ResolutionCode(1024, 768), 16,
       "[Card A] / 640x480|800x600|[1024x768]|1280x1024 / [16bit]|32bit"},
      {"stored size offered only at 32", TypicalCard(), 0, ResolutionCode(1280, 1024), 16,
       "[Card A] / 640x480|800x600|1024x768|[1280x1024] / 32bit"},
      {"stored size not offered", TypicalCard(), 0, ResolutionCode(1600, 1200), 32,
       "[Card A] / 640x480|800x600|1024x768|1280x1024 / "},
      {"stored adapter missing", TypicalCard(), 1, ResolutionCode(800, 600), 32, "Card A /  / "},
      {"800x600 only at 16",
       {Description(0, 800, 600, 16)},
       0,
       ResolutionCode(800, 600),
       32,
       "[Card A] / [800x600] / 16bit"},
      {"resolutions ordered by width, then height",
       {Description(0, 1280, 1024, 32), Description(0, 1280, 960, 32), Description(0, 640, 480, 32),
        Description(0, 1024, 768, 32), Description(0, 800, 600, 32)},
       0,
       ResolutionCode(800, 600),
       32,
       "[Card A] / 640x480|[800x600]|1024x768|1280x960|1280x1024 / [32bit]"},
      {"15-bit-only size listed, no depth",
       {Description(0, 800, 600, 15)},
       0,
       ResolutionCode(800, 600),
       32,
       "[Card A] / [800x600] / "},
      {"nothing accepted",
       {Description(0, 800, 600, 32, " [REF]"), Description(0, 800, 600, 32, " [TnL HAL]", 0)},
       0,
       ResolutionCode(800, 600),
       32,
       " /  / "},
  };
  for (const OpenCase& c : cases) {
    // A new dialog per row, so no catalogue or selection carries over.
    Dialog dialog({c.pass});
    dialog.Open(c.adapter, c.resolution, c.depth);
    EXPECT_EQ(dialog.Lists(), c.lists) << c.name;
    // Opening never changes the stored selection.
    EXPECT_EQ(dialog.Stored(), (std::vector<u32>{c.adapter, c.resolution, c.depth})) << c.name;
    // The current entry must be set exactly when the adapter list has a selection; a stored
    // adapter that is missing leaves both unset.
    const bool adapterSelected = dialog.adapterList.GetCurSel() != -1;
    EXPECT_EQ(dialog.settings.m_currentAdapter != nullptr, adapterSelected) << c.name;
  }
}

TEST(VideoSettings, SecondPassWithoutTheShaderRuleOnlyWhenTheFirstAcceptsNothing) {
  // Of these three only the hardware one is acceptable; the reference device and the windowed mode
  // must not stop the second pass from running.
  const DeviceDescription reference = Description(0, 800, 600, 32, " [REF]");
  const DeviceDescription hardware = Description(0, 800, 600, 32, " [HAL sw vp]");
  const DeviceDescription windowed = Description(0, 800, 600, 32, " [TnL HAL]", 0);
  // options lists the expected option word of each pass in order: 1 with the vertex-shader rule, 0
  // without it.
  struct Case {
    const char* name;
    std::vector<Pass> passes;
    std::vector<u32> options;
    std::string adapters;
  } cases[] = {
      {"first pass accepts one", {{reference, hardware}, {hardware}}, {1}, "[Card A]"},
      {"first pass accepts none", {{reference, windowed}, {hardware}}, {1, 0}, "[Card A]"},
      {"neither pass accepts", {{reference}, {reference}}, {1, 0}, ""},
      {"no descriptions at all", {{}}, {1, 0}, ""},
  };
  for (const Case& c : cases) {
    Dialog dialog(c.passes);
    dialog.Open(0, kDefaultResolution, kDefaultDepth);
    std::vector<u32> options;
    for (const ScriptedRenderer::Call& call : dialog.renderer.calls) {
      // The call's own options are put into the expected value, so this line checks only the four
      // minimums; the options are compared as a whole after the loop.
      EXPECT_EQ(call, (ScriptedRenderer::Call{640, 480, 16, 0, call.options})) << c.name;
      options.push_back(call.options);
    }
    // Also fixes the number of passes: an extra enumeration after an accepted description would
    // lengthen the list.
    EXPECT_EQ(options, c.options) << c.name;
    EXPECT_EQ(Show(dialog.adapterList), c.adapters) << c.name;
  }
}

TEST(VideoSettings, CatalogueHoldsCopiesPerAdapterAndAsksEachNameOnce) {
  // Adapter 0 has a size at 15 bits only, and adapter 1 has a [REF] description that must add
  // nothing.
  Pass pass = {Description(0, 800, 600, 16),           Description(0, 800, 600, 32),
               Description(0, 1024, 768, 15),          Description(1, 640, 480, 32),
               Description(1, 640, 480, 32, " [REF]"), Description(1, 1280, 1024, 32)};
  Dialog dialog({pass}, {"Same Card", "Same Card"});
  // The second adapter is the stored one, so matching by name instead of ordinal would select the
  // wrong item.
  dialog.Open(1, ResolutionCode(640, 480), 32);
  dialog.renderer.descriptions.DeleteAll();  // the catalogue does not point into the renderer

  // Asserted, because at() below throws when an entry is missing.
  ASSERT_EQ(dialog.settings.m_catalogue.size(), 2u);
  const AdapterModes& first = dialog.settings.m_catalogue.at(0);
  EXPECT_EQ(first.ordinal, 0u);
  EXPECT_EQ(first.name, "Same Card");
  // 1024x768 came only at 15 bits, so it appears here and in neither of the depth sets.
  EXPECT_EQ(first.allResolutions, (std::set<u32>{ResolutionCode(800, 600), ResolutionCode(1024, 768)}));
  EXPECT_EQ(first.resolutions16, (std::set<u32>{ResolutionCode(800, 600)}));
  EXPECT_EQ(first.resolutions32, (std::set<u32>{ResolutionCode(800, 600)}));
  const AdapterModes& second = dialog.settings.m_catalogue.at(1);
  EXPECT_EQ(second.allResolutions, (std::set<u32>{ResolutionCode(640, 480), ResolutionCode(1280, 1024)}));
  EXPECT_TRUE(second.resolutions16.empty());

  // Two items with one text, told apart by their ordinals.
  EXPECT_EQ(Show(dialog.adapterList), "Same Card|[Same Card]");
  EXPECT_EQ(dialog.adapterList.GetItemData(0), 0u);
  EXPECT_EQ(dialog.adapterList.GetItemData(1), 1u);
  // Compares addresses: the current adapter must be the catalogue's own entry, not a copy.
  EXPECT_EQ(dialog.settings.m_currentAdapter, &second);
  EXPECT_EQ(dialog.Lists(), "Same Card|[Same Card] / [640x480]|1280x1024 / [32bit]");
  // One lookup per adapter, although adapter 0 has three accepted descriptions and adapter 1 has
  // two.
  EXPECT_EQ(dialog.adapters.identifierCalls,
            (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 0}, {1, 0}}));
}

TEST(VideoSettings, UserChoicesCascadeAndAreStoredAtOnce) {
  Pass pass = TypicalCard();
  // The second card offers nothing at 32 bits, so the stored depth of 32 cannot be matched until
  // the user picks "16bit".
  pass.push_back(Description(1, 640, 480, 16));
  pass.push_back(Description(1, 1024, 768, 16));
  pass.push_back(Description(1, 1152, 864, 15));
  Dialog dialog({pass});
  dialog.Open(0, kDefaultResolution, kDefaultDepth);

  // Another adapter without the stored size: its sizes without a selection,
  // no depths; only the adapter changes.
  dialog.Choose(dialog.adapterList, "Card B");
  EXPECT_EQ(dialog.Lists(), "Card A|[Card B] / 640x480|1024x768|1152x864 / ");
  EXPECT_EQ(dialog.Stored(), (std::vector<u32>{1, ResolutionCode(800, 600), 32}));

  // A size only at 16 bits: "16bit" offered but not selected, depth kept.
  dialog.Choose(dialog.resolutionList, "1024x768");
  EXPECT_EQ(dialog.Lists(), "Card A|[Card B] / 640x480|[1024x768]|1152x864 / 16bit");
  EXPECT_EQ(dialog.Stored(), (std::vector<u32>{1, ResolutionCode(1024, 768), 32}));

  // Only now does the stored depth change, because the depth handler finds a selection.
  dialog.Choose(dialog.depthList, "16bit");
  EXPECT_EQ(dialog.Stored(), (std::vector<u32>{1, ResolutionCode(1024, 768), 16}));

  // A 15-bit-only size: no depth on offer, the stored depth stays.
  dialog.Choose(dialog.resolutionList, "1152x864");
  EXPECT_EQ(dialog.Lists(), "Card A|[Card B] / 640x480|1024x768|[1152x864] / ");
  EXPECT_EQ(dialog.Stored(), (std::vector<u32>{1, ResolutionCode(1152, 864), 16}));

  // Back to the first adapter: stored values selected where offered.
  dialog.Choose(dialog.resolutionList, "1024x768");
  // Both cards offer 1024x768 at 16 bits, so the change of adapter finds the stored size and depth
  // again and selects both.
  dialog.Choose(dialog.adapterList, "Card A");
  EXPECT_EQ(dialog.Lists(), "[Card A]|Card B / 640x480|800x600|[1024x768]|1280x1024 / [16bit]|32bit");
  dialog.Choose(dialog.depthList, "32bit");
  EXPECT_EQ(dialog.Stored(), (std::vector<u32>{0, ResolutionCode(1024, 768), 32}));
}

TEST(VideoSettings, HandlersWithoutASelectionChangeNothing) {
  Dialog dialog({TypicalCard()});
  // FillLists stops after filling the adapter list, so the other two lists are still empty when
  // the handlers are called directly.
  dialog.Open(5, kDefaultResolution, kDefaultDepth);  // stored adapter not on offer
  dialog.settings.OnCbnSelchangeAdapter();
  // Returns early because there is no current adapter; the depth handler below finds an empty
  // list.
  dialog.settings.OnCbnSelchangeResolution();
  dialog.settings.OnCbnSelchangeDepth();
  EXPECT_EQ(dialog.Lists(), "Card A /  / ");
  EXPECT_EQ(dialog.Stored(), (std::vector<u32>{5, kDefaultResolution, kDefaultDepth}));
  EXPECT_EQ(dialog.settings.m_currentAdapter, nullptr);
}

TEST(VideoSettings, NoDirect3DObjectLeavesEverythingEmpty) {
  MemoryComboList adapterList, resolutionList, depthList(true);
  VideoSettings settings(adapterList, resolutionList, depthList);
  // Neither pass finds a description, so no adapter name is asked for and the null Direct3D
  // pointer is never used for a lookup.
  engine::Renderer renderer;  // the base enumeration: descriptions stay empty
  settings.FillLists(renderer, nullptr);
  EXPECT_TRUE(settings.m_catalogue.empty());
  EXPECT_TRUE(adapterList.items().empty());
  EXPECT_EQ(settings.m_currentAdapter, nullptr);
}

}  // namespace
}  // namespace launcher

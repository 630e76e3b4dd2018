/*
 * Reads a line-based machine description into a MachineProfile, and writes such a description from
 * a Direct3D8 object. For reading, each line is stripped of its comment, split into words and
 * handed to the parser as one statement. Order matters: an adapter or device line opens a new
 * entry, and the lines after it fill the newest one. Writing uses the same keywords and name
 * tables, with numbers in forms the number parser accepts.
 */
#include "renderer/native/machine_profile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace engine {
namespace {

struct FormatName {
  u32 format;
  std::string_view name;
};

// Used in both directions, by ParseFormat and FormatText. A format without a row can still be read
// and written as a plain number.
constexpr FormatName kFormatNames[] = {
    {d3d::kFormatR8G8B8, "R8G8B8"},
    {d3d::kFormatA8R8G8B8, "A8R8G8B8"},
    {d3d::kFormatX8R8G8B8, "X8R8G8B8"},
    {d3d::kFormatR5G6B5, "R5G6B5"},
    {d3d::kFormatX1R5G5B5, "X1R5G5B5"},
    {d3d::kFormatA1R5G5B5, "A1R5G5B5"},
    {d3d::kFormatD16Lockable, "D16_LOCKABLE"},
    {d3d::kFormatD32, "D32"},
    {d3d::kFormatD15S1, "D15S1"},
    {d3d::kFormatD24S8, "D24S8"},
    {d3d::kFormatD24X8, "D24X8"},
    {d3d::kFormatD24X4S4, "D24X4S4"},
    {d3d::kFormatD16, "D16"},
};

// Depth-stencil formats a machine description asks about.
constexpr u32 kDepthFormatsToDescribe[] = {d3d::kFormatD16Lockable, d3d::kFormatD32,   d3d::kFormatD15S1,
                                           d3d::kFormatD24S8,       d3d::kFormatD24X8, d3d::kFormatD24X4S4,
                                           d3d::kFormatD16};

struct DeviceTypeName {
  u32 deviceType;
  std::string_view name;
};
constexpr DeviceTypeName kDeviceTypeNames[] = {{d3d::kDeviceHardware, "HAL"}, {d3d::kDeviceReference, "REF"}};

// Accepts decimal, or hexadecimal after 0x, and only when the whole word is used up: "0x1F" gives
// 31, while "12a", "-1" and values beyond 32 bits fail. A lone "0x" stays decimal and fails at the
// x. *value may be changed even on failure, as "12a" stores 12 first.
bool ParseNumber(std::string_view word, u32* value) {
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    word.remove_prefix(2);
    base = 16;
  }
  const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), *value, base);
  return problem == std::errc() && end == word.data() + word.size() && !word.empty();
}

// Names match exactly, including case; a word that matches none is tried as a number.
bool ParseFormat(std::string_view word, u32* format) {
  for (const FormatName& row : kFormatNames) {
    if (row.name == word) {
      *format = row.format;
      return true;
    }
  }
  return ParseNumber(word, format);
}

// "<width>x<height>"
bool ParseSize(std::string_view word, u32* width, u32* height) {
  // The first x divides the word, so "640x480" gives 640 and 480. The width therefore cannot be
  // hexadecimal: "0x280x480" splits into "0" and "280x480", and the second part fails.
  const std::size_t x = word.find('x');
  return x != std::string_view::npos && ParseNumber(word.substr(0, x), width) &&
         ParseNumber(word.substr(x + 1), height);
}

// Counting \r as a separator lets lines ending in \r\n read like those ending in \n. The words are
// views into the line, so its text must outlive them.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t\r", at);
    if (at == std::string_view::npos) break;
    // The last word has no separator after it; the search then gives npos, which min turns into
    // the line's end.
    const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Keeps no pointer to the current entry: it is always the last adapter and that adapter's last
// device, looked up afresh for each statement. Pointers would dangle once a push_back moved the
// vectors' elements.
class ProfileParser {
 public:
  explicit ProfileParser(MachineProfile* profile) : profile_(profile) {}

  // One statement; false with reason_ set when it is not understood.
  bool Statement(std::string_view keyword, const std::vector<std::string_view>& arguments,
                 std::string_view restOfLine) {
    if (keyword == "adapter") {
      profile_->adapters.push_back({});
      // The name is the rest of the line rather than its words, so inner spaces survive; an empty
      // name is accepted.
      profile_->adapters.back().name = std::string(restOfLine);
      return true;
    }
    if (profile_->adapters.empty()) return Fail("'", keyword, "' before any adapter");
    ProfileAdapter& adapter = profile_->adapters.back();
    if (keyword == "desktop") return Desktop(adapter, arguments);
    if (keyword == "mode") return Modes(adapter, arguments);
    if (keyword == "device") return Device(adapter, arguments);
    // Checked before the device test so that a misspelled keyword is reported as unknown, not as
    // coming before any device.
    constexpr std::string_view kDeviceKeywords[] = {"caps2",   "devcaps",      "vertexshader",
                                                    "display", "depthstencil", "depthformat"};
    if (std::find(std::begin(kDeviceKeywords), std::end(kDeviceKeywords), keyword) ==
        std::end(kDeviceKeywords)) {
      return Fail("unknown keyword '", keyword, "'");
    }
    if (adapter.devices.empty()) return Fail("'", keyword, "' before any device");
    ProfileDevice& device = adapter.devices.back();
    if (keyword == "caps2") return Number(arguments, &device.caps.caps2);
    if (keyword == "devcaps") return Number(arguments, &device.caps.devCaps);
    if (keyword == "vertexshader") return Number(arguments, &device.caps.vertexShaderVersion);
    if (keyword == "display") return Display(device, arguments);
    if (keyword == "depthstencil") return Formats(arguments, &device.depthStencilFormats);
    // Only depthformat is left here. A keyword added to kDeviceKeywords without its own branch
    // above would be read as depthformat.
    return Formats(arguments, &device.formatCheckOnly);
  }

  const std::string& reason() const { return reason_; }

 private:
  // Sets the reason from its pieces; always false.
  bool Fail(std::string_view reason, std::string_view word = {}, std::string_view after = {}) {
    reason_.assign(reason).append(word).append(after);
    return false;
  }

  bool Desktop(ProfileAdapter& adapter, const std::vector<std::string_view>& arguments) {
    if (arguments.size() != 2 || !ParseFormat(arguments[0], &adapter.desktop.format) ||
        !ParseSize(arguments[1], &adapter.desktop.width, &adapter.desktop.height)) {
      return Fail("expected: desktop <format> <width>x<height>");
    }
    return true;
  }

  bool Modes(ProfileAdapter& adapter, const std::vector<std::string_view>& arguments) {
    DisplayMode mode{};
    if (arguments.size() < 3 || !ParseFormat(arguments[0], &mode.format) ||
        !ParseNumber(arguments[1], &mode.refreshRate)) {
      return Fail("expected: mode <format> <refresh> <width>x<height>...");
    }
    // Each size becomes its own mode with the shared format and refresh rate: "mode R5G6B5 60
    // 640x480 800x600" adds two. Sizes ahead of a bad one stay in the profile.
    for (std::size_t i = 2; i < arguments.size(); ++i) {
      if (!ParseSize(arguments[i], &mode.width, &mode.height)) return Fail("bad size '", arguments[i], "'");
      adapter.modes.push_back(mode);
    }
    return true;
  }

  bool Device(ProfileAdapter& adapter, const std::vector<std::string_view>& arguments) {
    if (arguments.size() == 1) {
      for (const DeviceTypeName& row : kDeviceTypeNames) {
        if (row.name == arguments[0]) {
          adapter.devices.push_back({});
          adapter.devices.back().deviceType = row.deviceType;
          return true;
        }
      }
    }
    return Fail("expected: device HAL|REF");
  }

  bool Number(const std::vector<std::string_view>& arguments, u32* value) {
    if (arguments.size() != 1 || !ParseNumber(arguments[0], value)) return Fail("expected one number");
    return true;
  }

  bool Display(ProfileDevice& device, const std::vector<std::string_view>& arguments) {
    DisplaySupport support{};
    if (arguments.size() == 2 && ParseFormat(arguments[0], &support.format)) {
      support.windowed = arguments[1] == "windowed" || arguments[1] == "both";
      support.fullScreen = arguments[1] == "fullscreen" || arguments[1] == "both";
      // Any other word leaves both flags false and falls through to the error.
      if (support.windowed || support.fullScreen) {
        device.displays.push_back(support);
        return true;
      }
    }
    return Fail("expected: display <format> windowed|fullscreen|both");
  }

  bool Formats(const std::vector<std::string_view>& arguments, std::vector<u32>* formats) {
    if (arguments.empty()) return Fail("expected at least one format");
    for (std::string_view word : arguments) {
      u32 format = 0;
      if (!ParseFormat(word, &format)) return Fail("unknown format '", word, "'");
      // Appends, so repeated lines for one device add up; formats before an unknown word are kept.
      formats->push_back(format);
    }
    return true;
  }

  MachineProfile* profile_;
  std::string reason_;
};

std::string SizeText(u32 width, u32 height) { return std::to_string(width) + "x" + std::to_string(height); }

// Eight digits are padded with zeros, so 31 becomes 0x0000001F; the ten characters and the
// terminating zero fit in text.
std::string HexText(u32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

}  // namespace

std::string FormatText(u32 format) {
  for (const FormatName& row : kFormatNames) {
    if (row.format == format) return std::string(row.name);
  }
  return std::to_string(format);
}

// Stops at the first line it cannot read and returns 0, with everything read so far left in the
// profile. The profile is added to, not cleared. Empty text succeeds, and error may be null.
i32 ParseMachineProfile(std::string_view text, MachineProfile* profile, std::string* error) {
  ProfileParser parser(profile);
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // Skips the newline too; min keeps the step within the text when the last line has none.
    text.remove_prefix(std::min(end + 1, text.size()));
    // A # cuts the line wherever it stands, even inside an adapter name. Lines left blank still
    // count towards lineNumber.
    line = line.substr(0, std::min(line.find('#'), line.size()));
    std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) continue;
    const std::string_view keyword = words.front();
    words.erase(words.begin());
    // Taken from the line itself, not rejoined from words, to keep the spacing inside a name. Only
    // blanks precede the keyword, so find stops at its first word.
    const std::string_view rest = Trim(line.substr(line.find(keyword) + keyword.size()));
    if (!parser.Statement(keyword, words, rest)) {
      if (error != nullptr)
        error->assign("line ").append(std::to_string(lineNumber)).append(": ").append(parser.reason());
      return 0;
    }
  }
  return 1;
}

// Results of the adapter and mode queries are not checked; the structures start zeroed, so a query
// that fails without writing yields an empty name or zeros.
std::string DescribeMachine(Direct3D8& direct3d) {
  std::string out;
  const u32 adapterCount = direct3d.GetAdapterCount();
  for (u32 adapter = 0; adapter < adapterCount; ++adapter) {
    AdapterIdentifier identifier{};
    direct3d.GetAdapterIdentifier(adapter, d3d::kEnumNoWhqlLevel, &identifier);
    out +=
        "adapter " +
        std::string(identifier.description, strnlen(identifier.description, sizeof identifier.description)) +
        "\n";
    DisplayMode desktop{};
    direct3d.GetAdapterDisplayMode(adapter, &desktop);
    out += "desktop " + FormatText(desktop.format) + " " + SizeText(desktop.width, desktop.height) + "\n";

    // Collects the formats to test for display: the desktop's, then each different one among the
    // modes, so that none is tested or printed twice.
    std::vector<u32> displayFormats{desktop.format};
    const u32 modeCount = direct3d.GetAdapterModeCount(adapter);
    for (u32 index = 0; index < modeCount; ++index) {
      DisplayMode mode{};
      direct3d.EnumAdapterModes(adapter, index, &mode);
      out += "mode " + FormatText(mode.format) + " " + std::to_string(mode.refreshRate) + " " +
             SizeText(mode.width, mode.height) + "\n";
      if (std::find(displayFormats.begin(), displayFormats.end(), mode.format) == displayFormats.end()) {
        displayFormats.push_back(mode.format);
      }
    }

    for (const DeviceTypeName& type : kDeviceTypeNames) {
      DeviceCaps caps{};
      // A device type the adapter does not offer is left out entirely.
      if (!Succeeded(direct3d.GetDeviceCaps(adapter, type.deviceType, &caps))) continue;
      out += "device " + std::string(type.name) + "\n";
      out += "  caps2 " + HexText(caps.caps2) + "\n";
      out += "  devcaps " + HexText(caps.devCaps) + "\n";
      out += "  vertexshader " + HexText(caps.vertexShaderVersion) + "\n";
      for (u32 format : displayFormats) {
        const bool windowed =
            Succeeded(direct3d.CheckDeviceType(adapter, type.deviceType, format, format, 1));
        const bool fullScreen =
            Succeeded(direct3d.CheckDeviceType(adapter, type.deviceType, format, format, 0));
        if (!windowed && !fullScreen) continue;
        out += "  display " + FormatText(format) +
               (windowed && fullScreen ? " both"
                : windowed             ? " windowed"
                                       : " fullscreen") +
               "\n";
      }
      // Splits the depth formats by outcome: those passing both checks go under depthstencil,
      // those passing only CheckDeviceFormat under depthformat. These are the two lists
      // ProfileDirect3D8 answers from.
      std::string bothChecks;
      std::string formatOnly;
      for (u32 format : kDepthFormatsToDescribe) {
        if (!Succeeded(direct3d.CheckDeviceFormat(adapter, type.deviceType, desktop.format,
                                                  d3d::kUsageDepthStencil, d3d::kResourceSurface, format))) {
          continue;
        }
        const bool match = Succeeded(direct3d.CheckDepthStencilMatch(adapter, type.deviceType, desktop.format,
                                                                     desktop.format, format));
        (match ? bothChecks : formatOnly) += " " + FormatText(format);
      }
      // An empty list gets no line, because the parser rejects the keyword without a format.
      if (!bothChecks.empty()) out += "  depthstencil" + bothChecks + "\n";
      if (!formatOnly.empty()) out += "  depthformat" + formatOnly + "\n";
    }
  }
  return out;
}

}  // namespace engine

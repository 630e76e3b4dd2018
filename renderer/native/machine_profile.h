// A machine profile: what a machine's Direct3D 8 answers, as prepared data.
//
// Text form, one statement per line; '#' starts a comment; numbers are decimal
// or 0x-hexadecimal; formats are names (X8R8G8B8, R5G6B5, D24S8, ...) or numbers.
//
//   adapter <name to the end of the line>      starts an adapter
//   desktop <format> <width>x<height>          the adapter's current desktop mode
//   mode <format> <refresh> <width>x<height>...  full-screen modes, appended in order
//   device HAL|REF                             starts a device type of the adapter;
//                                              a type not listed fails every query
//   caps2 <number>                             capability words of the device type
//   devcaps <number>
//   vertexshader <number>
//   display <format> windowed|fullscreen|both  the device type runs in this display
//                                              format (back buffer in the same format)
//   depthstencil <format>...                   depth-stencil formats that pass both the
//                                              format check and the match check
//   depthformat <format>...                    formats that pass the format check only
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <duskrun/renderer/d3d8/direct3d8.h>
#include <duskrun/renderer/renderer_types.h>

namespace engine {

struct DisplaySupport {
  u32 format;       // display format, also the back-buffer format
  bool windowed;    // CheckDeviceType passes for a window on the desktop
  bool fullScreen;  // CheckDeviceType passes for full screen
};

struct ProfileDevice {
  u32 deviceType = 0;  // hardware (1) or reference (2)
  DeviceCaps caps{};
  std::vector<DisplaySupport> displays;
  std::vector<u32> depthStencilFormats;  // pass CheckDeviceFormat and CheckDepthStencilMatch
  std::vector<u32> formatCheckOnly;      // pass CheckDeviceFormat, fail CheckDepthStencilMatch
};

struct ProfileAdapter {
  std::string name;
  DisplayMode desktop{};
  std::vector<DisplayMode> modes;
  std::vector<ProfileDevice> devices;
};

struct MachineProfile {
  std::vector<ProfileAdapter> adapters;
};

// The profile's name of a format ("X8R8G8B8", "D24S8"), or its number.
std::string FormatText(u32 format);

// Reads the text form into profile. Returns 1, or 0 with the line number and
// the reason in error; profile is then incomplete.
i32 ParseMachineProfile(std::string_view text, MachineProfile* profile, std::string* error);

// Asks a Direct3D object everything a profile records and writes it in the
// text form; depth-stencil formats are checked against the desktop format.
std::string DescribeMachine(Direct3D8& direct3d);

}  // namespace engine

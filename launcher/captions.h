// The captions of the dialog's labels and buttons in the system's language:
// the string with the language's own identifier, else its primary language
// with SUBLANG_NEUTRAL, else the neutral set.
#pragma once

#include <array>
#include <string>

#include "launcher/string_resources.h"

namespace launcher {

inline constexpr std::uint16_t kLanguageNeutral = 0;

struct CaptionBinding {
  std::uint16_t stringId;  // string-table id of the caption
  int controlId;           // control that shows it
};

// String id to control, in the order the captions are set.
inline constexpr std::array<CaptionBinding, 5> kCaptionBindings = {{
    {131, 1004},  // video card label
    {132, 1006},  // resolution label
    {133, 1007},  // depth label
    {134, 1000},  // play button
    {135, 1001},  // cancel button
}};

// The string number id % 16 of a block, read within the block's bounds. An
// empty u16string when the block ends early or the string has length 0.
std::u16string StringOfBlock(const StringBlock& block, std::uint16_t id);

// The string id in the language chosen for lang (see above); empty when no
// set holds it.
std::u16string LoadCaption(StringResources& resources, std::uint16_t id, std::uint16_t lang);

}  // namespace launcher

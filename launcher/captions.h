// The captions of the dialog's labels and buttons in the system's language:
// the string with the language's own identifier, else its primary language
// with SUBLANG_NEUTRAL, else the neutral set.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "launcher/resources/resource.h"
#include "launcher/string_resources.h"

namespace launcher {

inline constexpr std::uint16_t kLanguageNeutral = 0;

struct CaptionBinding {
  std::uint16_t stringId;  // string-table id of the caption
  int controlId;           // control that shows it
};

// String id to control, in the order the captions are set.
inline constexpr std::array<CaptionBinding, 5> kCaptionBindings = {{
    {IDS_VIDEO_CARD, IDC_ADAPTER_LABEL},
    {IDS_RESOLUTION, IDC_RESOLUTION_LABEL},
    {IDS_DEPTH, IDC_DEPTH_LABEL},
    {IDS_PLAY, IDC_PLAY},
    {IDS_CANCEL, IDC_CANCEL_BUTTON},
}};

// The string number id % 16 of a block, read within the block's bounds. An
// empty u16string when the block ends early or the string has length 0.
std::u16string StringOfBlock(const StringBlock& block, std::uint16_t id);

// The string id in the language chosen for lang (see above); empty when no
// set holds it.
std::u16string LoadCaption(StringResources& resources, std::uint16_t id, std::uint16_t lang);

// The language of the set LoadCaption takes id from for lang: lang itself, its
// primary language with SUBLANG_NEUTRAL, or kLanguageNeutral (also when no set holds it).
std::uint16_t CaptionSetLanguage(StringResources& resources, std::uint16_t id, std::uint16_t lang);

// The languages in which to ask for the system's own texts (such as the reason
// a start failed) so that they match a caption set: the system's language when
// it is the set's (the neutral set is Portuguese), else none, and the text is
// left out. Asking the system for a text in another language is no answer: it
// gives its own language when it lacks the one asked for.
std::vector<std::uint16_t> SystemTextLanguages(std::uint16_t captionSet, std::uint16_t systemLanguage);

}  // namespace launcher

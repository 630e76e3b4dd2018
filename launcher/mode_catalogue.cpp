#include "launcher/mode_catalogue.h"

#include <cmath>
#include <cstring>

namespace launcher {
namespace {

// The single-precision constants of the shape test, widened unchanged.
constexpr double kFourToThree = static_cast<double>(1.3333334f);
constexpr double kShapeTolerance = static_cast<double>(0.01f);

bool IsFourToThreeOr1280x1024(u32 width, u32 height) {
  if (width == 1280 && height == 1024) return true;
  const double quotient = static_cast<double>(width) / static_cast<double>(height);
  return std::fabs(quotient - kFourToThree) <= kShapeTolerance;
}

// A hardware device's tag: the ones ending in "HAL]", and the tag of software
// vertex processing, which ends otherwise but is a hardware device all the same.
bool HasHardwareTag(std::string_view text) {
  return text.find("HAL]") != std::string_view::npos || text.find(" [HAL sw vp]") != std::string_view::npos;
}

}  // namespace

bool IsAcceptedDescription(const engine::DeviceDescription& description) {
  if (description.fullScreen == 0) return false;
  const std::size_t length = strnlen(description.text, sizeof description.text);
  if (!HasHardwareTag(std::string_view(description.text, length))) return false;
  return IsFourToThreeOr1280x1024(description.width, description.height);
}

std::string AdapterPlaceholderName(u32 ordinal) { return "Direct3D adapter " + std::to_string(ordinal); }

std::string AdapterName(engine::Direct3D8* direct3d, u32 ordinal) {
  if (direct3d == nullptr) return AdapterPlaceholderName(ordinal);
  engine::AdapterIdentifier identifier{};
  if (!engine::Succeeded(direct3d->GetAdapterIdentifier(ordinal, 0, &identifier))) {
    return AdapterPlaceholderName(ordinal);
  }
  const std::size_t length = strnlen(identifier.description, sizeof identifier.description);
  if (length == 0) return AdapterPlaceholderName(ordinal);
  return std::string(identifier.description, length);
}

}  // namespace launcher

// The recording device's call log: one readable line per device call, e.g.
//   SetRenderState(ZWRITEENABLE, 1)
//   SetTransform(VIEW, _11=1 _22=1 _33=1 _43=10 _44=1)
// Tests compare a log with a table of expected lines.
#pragma once

#include <string>
#include <vector>

#include "renderer/renderer_types.h"

namespace engine {

using CallLog = std::vector<std::string>;

// Names of the codes, or their number when the code has no name here.
std::string RenderStateName(u32 state);
std::string StageStateName(u32 type);
std::string TransformName(u32 state);
// Only the non-zero elements, by name: "_11=1 _43=-1"; "zero" when all are 0.
std::string MatrixText(const Matrix4& matrix);
std::string HexText(u32 value);
std::string FloatText(f32 value);

// Empty when the logs are equal; otherwise the first differing line with its
// index, both sides, and the lines around it.
std::string FirstDifference(const CallLog& actual, const CallLog& expected);

// The lines of log that start with prefix (e.g. "SetRenderState(CULLMODE").
CallLog LinesStartingWith(const CallLog& log, const std::string& prefix);

}  // namespace engine

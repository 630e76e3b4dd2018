// Short English texts for the codes a renderer keeps in Renderer::lastError,
// for hosts that report them: "viewport failed, error 210 (...)".
#pragma once

#include <duskrun/renderer/renderer_types.h>

namespace engine {

// The meaning of a lastError code; codes no renderer sets get a generic text.
const char* RendererErrorText(i32 code);

}  // namespace engine

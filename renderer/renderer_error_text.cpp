/*
 * Turns a renderer error code into a string literal, which callers must not free; unlisted codes
 * share one text.
 */
#include "renderer/renderer_error_text.h"

#include "renderer/renderer.h"

namespace engine {

const char* RendererErrorText(i32 code) {
  switch (code) {
    case kErrorNone:
      return "no error";
    case kErrorViewport:
      return "the device refused the viewport";
    default:
      return "unknown renderer error";
  }
}

}  // namespace engine

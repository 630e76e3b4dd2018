/*
 * Checks that the codes for no error and for a failed viewport have texts that differ from each
 * other and from the generic one, which neighbouring and unrelated numbers share.
 */
#include "renderer/renderer_error_text.h"

#include <gtest/gtest.h>

#include <string>

#include "renderer/renderer.h"

namespace engine {
namespace {

TEST(RendererErrorTextTest, KnownCodesHaveTheirOwnTextUnknownOnesAGenericOne) {
  const std::string generic = RendererErrorText(-1);
  EXPECT_NE(RendererErrorText(kErrorNone), RendererErrorText(kErrorViewport));
  for (const i32 code : {kErrorNone, kErrorViewport}) EXPECT_NE(RendererErrorText(code), generic) << code;
  for (const i32 code : {1, 209, 211, 2002}) EXPECT_EQ(RendererErrorText(code), generic) << code;
}

}  // namespace
}  // namespace engine

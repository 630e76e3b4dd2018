// Test-only view of the memory images that CZFile owns. The test executable
// replaces the nothrow array allocation that CZFile uses for them, so a test
// can see whether an owned image was freed.
#pragma once

namespace filelayer::test {

// Blocks from the nothrow array allocation not yet freed.
int LiveOwnedImages();

}  // namespace filelayer::test

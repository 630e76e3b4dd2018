// Verifies and lists arbitrary bytes as a pack: neither may read outside the
// image, whatever its header and directory claim.
#include <cstddef>
#include <cstdint>
#include <span>

#include "packtools/pack_listing.h"
#include "packtools/pack_verify.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace packformat;
  const std::span<const uint8_t> pack(data, size);
  for (const PackProblem& problem : VerifyPack(pack).problems) DescribePackProblem(problem);
  for (const ListingRow& row : ListingRows(pack, {"art/sky.tga", "readme.txt", "maps/level1.map", "text/"}))
    ListingLine(row);
  return 0;
}

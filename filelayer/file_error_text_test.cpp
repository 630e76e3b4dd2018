/*
 * Runs both text functions through one table-driven test, which takes each family's generic text
 * from its first unknown code and compares the other texts with it.
 */
#include "filelayer/file_error_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "filelayer/cz_file.h"
#include "filelayer/pack_mount.h"

namespace filelayer {
namespace {

struct TextFamily {
  const char* name;
  const char* (*text)(int32_t);
  std::vector<int32_t> codes;    // every code the family defines
  std::vector<int32_t> unknown;  // codes it does not define
};

// The lists are kept by hand, so a new code must be added here to be covered. The entries with + 1
// count on no code being defined right after the named one; such a code would have to move to the
// first list.
const TextFamily kFamilies[] = {
    {"CZFile",
     FileErrorText,
     {0, kErrorNoName, kErrorNotFound, kErrorCannotOpen, kErrorCannotWrite, kErrorCannotRead, kErrorIsFolder,
      kErrorPackGone, kErrorNameNotWindows1252, kErrorDataSumMismatch},
     {-1, 1, 2000, kErrorDataSumMismatch + 1, 23}},
    {"mount",
     MountErrorText,
     {kMountOk, kMountCannotOpen, kMountHeaderTooShort, kMountDirectoryTooShort, kMountDirectoryCrcMismatch,
      kMountNoRootDirectory, kMountChildRangeOutside, kMountDataRangeOutside, kMountPreloadNameMissing,
      kMountTooManyPreloadSlots, kMountCannotRead},
     {-1, kMountCannotRead + 1, 2002}},
};

TEST(FileErrorTextTest, EveryCodeHasItsOwnTextAndUnknownCodesShareAGenericOne) {
  for (const TextFamily& family : kFamilies) {
    const std::string generic = family.text(family.unknown.front());
    std::set<std::string> seen;
    for (const int32_t code : family.codes) {
      const std::string text = family.text(code);
      EXPECT_FALSE(text.empty()) << family.name << " " << code;
      EXPECT_NE(text, generic) << family.name << " " << code;
      // insert gives false in second when the text is already in the set, which exposes two codes
      // sharing one text.
      EXPECT_TRUE(seen.insert(text).second) << family.name << " " << code << " repeats \"" << text << "\"";
    }
    for (const int32_t code : family.unknown)
      EXPECT_EQ(family.text(code), generic) << family.name << " " << code;
  }
}

}  // namespace
}  // namespace filelayer

// The Win32 rule for reparse points, given the attributes and tags that
// junctions, mount points and links have on Windows; wine cannot make them.
#include "packtools/path_kind_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace packformat {
namespace {

// One answer of GetFileAttributesW with the tag that belongs to it; the tag is 0 where there is no
// reparse point.
struct AttributesCase {
  const char* label;
  DWORD attributes;
  DWORD reparseTag;
  PathKind kind;
};

TEST(KindFromAttributesTest, NameSurrogateReparsePointsAreLinks) {
  // An attribute bit, not to be confused with PathKind::kFolder, which is an expected answer
  // below.
  constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
  constexpr DWORD kReparse = FILE_ATTRIBUTE_REPARSE_POINT;
  // The junction and the cloud placeholder folder have the same attributes, and only the tag makes
  // one a link and the other a folder. The tag therefore has to be looked at before the directory
  // bit.
  const AttributesCase cases[] = {
      {"plain folder", kFolder, 0, PathKind::kFolder},
      {"plain file", FILE_ATTRIBUTE_ARCHIVE, 0, PathKind::kRegularFile},
      {"read-only hidden file", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, 0, PathKind::kRegularFile},
      {"junction (mklink /J)", kFolder | kReparse, IO_REPARSE_TAG_MOUNT_POINT, PathKind::kLink},
      {"folder symbolic link (mklink /D)", kFolder | kReparse, IO_REPARSE_TAG_SYMLINK, PathKind::kLink},
      {"file symbolic link (mklink)", FILE_ATTRIBUTE_ARCHIVE | kReparse, IO_REPARSE_TAG_SYMLINK,
       PathKind::kLink},
      {"cloud placeholder folder", kFolder | kReparse, IO_REPARSE_TAG_CLOUD, PathKind::kFolder},
      {"deduplicated file", FILE_ATTRIBUTE_ARCHIVE | kReparse, IO_REPARSE_TAG_DEDUP, PathKind::kRegularFile},
      {"Unix socket", FILE_ATTRIBUTE_ARCHIVE | kReparse, IO_REPARSE_TAG_AF_UNIX, PathKind::kOther},
      {"device", FILE_ATTRIBUTE_DEVICE, 0, PathKind::kOther},
  };
  for (const AttributesCase& c : cases) {
    // The rule is called with plain numbers, so no such file has to exist.
    const PathKind kind = KindFromAttributes(c.attributes, c.reparseTag);
    EXPECT_EQ(kind, c.kind) << c.label << ": " << PathKindName(kind);
  }
}

}  // namespace
}  // namespace packformat

// What is at a path, never looking through a link: the tools that write into
// folders (extract) or read whole trees (build) refuse to pass through a link,
// because a link inside the folder leads outside it. POSIX reports symbolic
// links; Windows reports junctions, mount points and symbolic links as
// reparse points. One interface, so that every caller keeps one rule on both
// systems: path_kind_posix.cpp and path_kind_win32.cpp answer from the system
// (the build compiles the one of its platform), path_kind_prepared.h from data.
#pragma once

#include <filesystem>

namespace packformat {

enum class PathKind {
  kMissing,      // nothing there, or a component before the last is not a folder
  kFolder,       // a folder, not a link to one
  kRegularFile,  // a file, not a link to one
  kLink,         // a symbolic link, junction or mount point, whatever it leads to (or to nothing)
  kOther,        // a device, pipe, socket or anything else that is none of the above
  kUnreadable,   // the system would not say (no permission to look, a path too long)
};

// Short text for messages: "missing", "folder", "regular file", "link", "other", "unreadable".
const char* PathKindName(PathKind kind);

class PathKinds {
 public:
  virtual ~PathKinds() = default;

  // What path itself is: a link at its last component is kLink and is not
  // followed (a link at an earlier component is followed; callers that care
  // ask for each component in turn). Never fails: a failure is kUnreadable.
  virtual PathKind KindOf(const std::filesystem::path& path) const = 0;
};

// The system's answers: lstat on POSIX, GetFileAttributesW on Windows. The
// object lives until the process ends.
const PathKinds& SystemPathKinds();

}  // namespace packformat

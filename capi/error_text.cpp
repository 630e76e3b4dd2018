/*
 * Turns a result code into text by trying three sources in turn: this interface's own codes, the
 * shifted mount errors, then the File layer's texts for whatever is left.
 */
#include "capi/error_text.h"

#include "capi/duskrun.h"
#include "filelayer/file_error_text.h"
#include "filelayer/pack_mount.h"

namespace duskrun {

const char* ErrorText(int32_t code) {
  switch (code) {
    case DUSKRUN_ERROR_BAD_HANDLE:
      return "the handle is null, closed, stale, of another kind or was never made";
    case DUSKRUN_ERROR_BAD_ARGUMENT:
      return "a pointer the call needs is null";
    case DUSKRUN_ERROR_FILES_OPEN:
      return "a file still reads from the pack";
    case DUSKRUN_ERROR_SEEK_OUTSIDE:
      return "the position lies before the start or past the end of the file";
    case DUSKRUN_ERROR_OUT_OF_MEMORY:
      return "out of memory";
    case DUSKRUN_ERROR_OUTSIDE_PACKS:
      return "the name is absolute or climbs above the root, and the registry serves packs only";
    case DUSKRUN_ERROR_NO_ENTRY:
      return "the mounted pack has no entry with that number";
    default:
      break;
  }
  // Mount errors travel as DUSKRUN_ERROR_MOUNT_BASE plus their own number, so base + 1 is looked
  // up as 1; the base itself falls through to FileErrorText.
  if (code > DUSKRUN_ERROR_MOUNT_BASE && code <= DUSKRUN_ERROR_MOUNT_BASE + filelayer::kMountCannotRead) {
    return filelayer::MountErrorText(code - DUSKRUN_ERROR_MOUNT_BASE);
  }
  return filelayer::FileErrorText(code);
}

}  // namespace duskrun

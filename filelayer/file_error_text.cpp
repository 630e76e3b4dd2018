/*
 * Maps numeric codes to fixed English texts through two independent switches, one for file codes
 * and one for mount codes. The caller picks the function by where the code came from, since a
 * plain int32_t does not show which family it belongs to. The returned pointers refer to string
 * literals, so they stay valid for the whole run and must not be freed.
 */
#include "filelayer/file_error_text.h"

#include "filelayer/cz_file.h"
#include "filelayer/pack_mount.h"

namespace filelayer {

const char* FileErrorText(int32_t code) {
  // The switch is over a plain integer, so a code defined elsewhere without a case here ends in
  // the generic text.
  switch (code) {
    case 0:
      return "no error";
    case kErrorNoName:
      return "no file name given";
    case kErrorNotFound:
      return "not found in the mounted packs or on disk";
    // One code stands for two causes, so the text has to name both.
    case kErrorCannotOpen:
      return "the file did not open, or the buffer given is too small";
    case kErrorCannotWrite:
      return "writing failed";
    case kErrorCannotRead:
      return "reading failed, or the stored data is damaged";
    case kErrorIsFolder:
      return "the name is a folder, not a file";
    case kErrorPackGone:
      return "the pack this file read from was unmounted when its registry ended";
    case kErrorNameNotWindows1252:
      return "the name is not valid UTF-8 or has a character Windows-1252 lacks";
    case kErrorDataSumMismatch:
      return "the stored data does not match its checksum";
    default:
      return "unknown file error";
  }
}

const char* MountErrorText(int32_t code) {
  switch (code) {
    case kMountOk:
      return "no error";
    case kMountCannotOpen:
      return "the pack file did not open, or is 4 GiB or larger";
    case kMountHeaderTooShort:
      return "the pack is shorter than its header";
    case kMountDirectoryTooShort:
      return "the pack is shorter than the directory its header announces";
    case kMountDirectoryCrcMismatch:
      return "the directory does not match its CRC";
    case kMountNoRootDirectory:
      return "the pack has no root directory";
    case kMountChildRangeOutside:
      return "a directory's children lie outside the directory";
    case kMountDataRangeOutside:
      return "a file's data runs past the end of the pack";
    case kMountPreloadNameMissing:
      return "a name to preload is not a file of the pack";
    case kMountTooManyPreloadSlots:
      return "more than 65535 entries to preload";
    case kMountCannotRead:
      return "reading the header, directory or a preloaded entry failed";
    default:
      return "unknown mount error";
  }
}

}  // namespace filelayer

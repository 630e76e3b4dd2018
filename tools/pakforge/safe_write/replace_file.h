// Writing a file so that a crash, a full disk or a kill at any moment leaves
// either the old file or the new one: the bytes go to a temporary file in the
// target's folder, which is renamed over the target only when it is complete.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "packtools/path_kind.h"

namespace pakforge {

// Writes target through a new temporary file in target's folder: writeContents streams the bytes into the
// open file (returns false with error set on failure); the file is flushed (as flush says) and closed, then
// renamed over target (MoveFileEx/ReplaceFile on Windows). On any failure target is untouched and only the
// temporary file is removed. A target that exists and is not a regular file is refused: a folder, a device, a
// link (a symbolic link, or a junction or mount point on Windows, as kinds tells them). error reads "<path>:
// <system reason>". beforeRename, when given, runs after the temporary file is complete and closed; false
// from it (with error set) stops the write with target untouched. Until the rename, an interrupt (Ctrl-C,
// SIGTERM) removes the temporary file.
using WriteContents = std::function<bool(std::FILE* out, std::string& error)>;
using BeforeRename = std::function<bool(std::string& error)>;
// How far a write pushes its file before the rename: to the disk (fsync, then the folder too), so that a
// power cut also leaves the old file or the new one; or to the system only, which a kill cannot undo
// either, for extract's many files, each of which a sync would slow by milliseconds.
enum class Flush { kToDisk, kToSystem };
bool WriteFileReplacing(const std::filesystem::path& target, const WriteContents& writeContents,
                        std::string& error,
                        const packformat::PathKinds& kinds = packformat::SystemPathKinds(),
                        const BeforeRename& beforeRename = {}, Flush flush = Flush::kToDisk);

// The platform half of WriteFileReplacing, after its check of target: one implementation per system
// (replace_file_posix.cpp, replace_file_win32.cpp).
bool WriteThroughTemporary(const std::filesystem::path& target, const WriteContents& writeContents,
                           std::string& error, const BeforeRename& beforeRename, Flush flush);

// "<path>: <reason>" with the path as UTF-8 text, for every file-system message.
std::string PathError(const std::filesystem::path& path, const std::string& reason);

// Writes bytes to out; false with "<path>: <system reason>" when the write fails.
bool WriteBytes(std::FILE* out, const void* bytes, size_t length, const std::filesystem::path& path,
                std::string& error);

}  // namespace pakforge

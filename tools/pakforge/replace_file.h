// Writing a file so that a crash, a full disk or a kill at any moment leaves
// either the old file or the new one: the bytes go to a temporary file in the
// target's folder, which is renamed over the target only when it is complete.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace pakforge {

// Writes target through a new temporary file in target's folder: writeContents streams the bytes into the
// open file (returns false with error set on failure); the file is flushed, synced and closed, then renamed
// over target (MoveFileEx/ReplaceFile on Windows). On any failure target is untouched and only the temporary
// file is removed. A target that exists and is not a regular file is refused. error reads "<path>: <system
// reason>".
bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<bool(std::FILE* out, std::string& error)>& writeContents,
                        std::string& error);

// "<path>: <reason>" with the path as UTF-8 text, for every file-system message.
std::string PathError(const std::filesystem::path& path, const std::string& reason);

// Writes bytes to out; false with "<path>: <system reason>" when the write fails.
bool WriteBytes(std::FILE* out, const void* bytes, size_t length, const std::filesystem::path& path,
                std::string& error);

}  // namespace pakforge

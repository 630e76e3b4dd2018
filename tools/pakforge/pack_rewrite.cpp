#include "tools/pakforge/pack_rewrite.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "packformat/name_encoding.h"
#include "packformat/pack_writer.h"
#include "packformat/stream_position.h"
#include "tools/pakforge/command_table.h"
#include "tools/pakforge/progress.h"
#include "tools/pakforge/replace_file.h"

namespace pakforge {
namespace {

std::FILE* OpenForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

int RewritePack(const std::filesystem::path& packPath,
                const std::function<bool(packformat::EditPlan& plan, std::string& error)>& edit) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(packPath, ec)) {
    return Fail(PathError(packPath, ec ? ec.message() : "not a regular file"));
  }
  const uint64_t length = std::filesystem::file_size(packPath, ec);
  std::FILE* in = ec ? nullptr : OpenForReading(packPath);
  if (in == nullptr)
    return Fail(PathError(packPath, ec ? ec.message() : std::generic_category().message(errno)));
  std::string error;
  packformat::EditPlan plan;
  if (!packformat::PlanCompact(in, length, plan, error)) {
    std::fclose(in);
    return Fail(PathToUtf8(packPath) + ": " + error);
  }
  if (!edit(plan, error)) {
    std::fclose(in);
    return Fail(PathToUtf8(packPath) + ": " + error);
  }
  uint64_t written = 0;
  const auto write = [&](std::FILE* out, std::string& writeError) {
    Progress progress("writing " + PathToUtf8(packPath), length);
    std::string reason;
    const bool ok =
        packformat::WriteEditedPack(plan, in, out, reason, [&](uint64_t bytes) { progress.Advance(bytes); });
    if (!ok) writeError = PathToUtf8(packPath) + ": " + reason;
    written = ok ? static_cast<uint64_t>(packformat::TellStream(out)) : 0;
    // The old pack is closed before the new one takes its name: Windows does
    // not replace a file that is still open.
    std::fclose(in);
    in = nullptr;
    return ok;
  };
  const bool replaced = WriteFileReplacing(packPath, write, error);
  if (in != nullptr) std::fclose(in);
  if (!replaced) return Fail(error);
  PrintText(stdout, "%s: %zu entries, %llu bytes (was %llu bytes)\n", PathToUtf8(packPath).c_str(),
            plan.entries.size(), static_cast<unsigned long long>(written),
            static_cast<unsigned long long>(length));
  return kExitSuccess;
}

bool PackNameFromUtf8(const std::string& utf8, std::string& name, std::string& error) {
  if (packformat::Utf8ToWindows1252(utf8, name)) return true;
  error = "name '" + utf8 + "' cannot be written in Windows-1252, the encoding of names in packs";
  return false;
}

int ReadNameAndFile(const Invocation& invocation, std::string& name, std::vector<uint8_t>& contents) {
  std::string error;
  if (!PackNameFromUtf8(invocation.operands[1], name, error) ||
      !packformat::ReadFileBytes(PathFromUtf8(invocation.operands[2]), contents, error)) {
    return Fail(error);
  }
  return kExitSuccess;
}

}  // namespace pakforge

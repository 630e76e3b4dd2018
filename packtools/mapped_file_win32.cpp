#include <windows.h>

#include "packtools/mapped_file.h"
#include "packtools/pack_writer.h"

namespace packformat {

MappedFile::~MappedFile() {
  if (view_ != nullptr) UnmapViewOfFile(view_);
}

bool MappedFile::Open(const std::filesystem::path& path, std::string& error) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  LARGE_INTEGER size{};
  if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size) || size.QuadPart == 0 ||
      static_cast<uint64_t>(size.QuadPart) > SIZE_MAX) {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    // Not mappable here (missing, a folder, empty, too large for this
    // process): the read gives the reason or the bytes.
    if (!ReadFileBytes(path, fallback_, error)) return false;
    bytes_ = fallback_;
    return true;
  }
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (mapping != nullptr) CloseHandle(mapping);
  CloseHandle(file);
  if (view == nullptr) {
    if (!ReadFileBytes(path, fallback_, error)) return false;
    bytes_ = fallback_;
    return true;
  }
  view_ = view;
  bytes_ = std::span(static_cast<const uint8_t*>(view), static_cast<size_t>(size.QuadPart));
  return true;
}

void MappedFile::Release(uint64_t offset, uint64_t length) const {
  if (view_ == nullptr || offset >= bytes_.size()) return;
  const uint64_t end = std::min<uint64_t>(offset + length, bytes_.size());
  // Unlocking pages that are not locked takes them out of the working set.
  VirtualUnlock(static_cast<uint8_t*>(view_) + offset, static_cast<SIZE_T>(end - offset));
}

}  // namespace packformat

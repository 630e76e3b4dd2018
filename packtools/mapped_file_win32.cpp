#include <windows.h>

#include <algorithm>

#include "packtools/mapped_file.h"

namespace packformat {
namespace {

DWORD ShareMode(MapSharing sharing) {
  return sharing == MapSharing::kReaders ? FILE_SHARE_READ
                                         : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}

}  // namespace

void MappedFile::Unmap() {
  if (view_ != nullptr) UnmapViewOfFile(view_);
  if (file_ != nullptr) CloseHandle(file_);
  view_ = nullptr;
  file_ = nullptr;
  bytes_ = {};
  fallback_.clear();
}

MapStatus MappedFile::Map(const char* path, MapSharing sharing) {
  Unmap();
  return MapOpened(CreateFileA(path, GENERIC_READ, ShareMode(sharing), nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr),
                   sharing);
}

MapStatus MappedFile::Map(const std::filesystem::path& path, MapSharing sharing) {
  Unmap();
  return MapOpened(CreateFileW(path.c_str(), GENERIC_READ, ShareMode(sharing), nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr),
                   sharing);
}

MapStatus MappedFile::MapOpened(void* file, MapSharing sharing) {
  if (file == INVALID_HANDLE_VALUE) return MapStatus::kCannotOpen;
  // An empty file cannot be mapped: CreateFileMappingW refuses it.
  LARGE_INTEGER size{};
  HANDLE mapping =
      GetFileSizeEx(file, &size) && size.QuadPart > 0 && static_cast<uint64_t>(size.QuadPart) <= SIZE_MAX
          ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)
          : nullptr;
  void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  // The view keeps the mapping alive without its handle.
  if (mapping != nullptr) CloseHandle(mapping);
  // A share mode that keeps writers out lasts only while the file is open.
  if (view != nullptr && sharing == MapSharing::kReaders) {
    file_ = file;
  } else {
    CloseHandle(file);
  }
  if (view == nullptr) return MapStatus::kCannotMap;
  view_ = view;
  bytes_ = std::span(static_cast<const uint8_t*>(view), static_cast<size_t>(size.QuadPart));
  return MapStatus::kMapped;
}

void MappedFile::Release(uint64_t offset, uint64_t length) const {
  if (view_ == nullptr || offset >= bytes_.size()) return;
  const uint64_t end = std::min<uint64_t>(offset + length, bytes_.size());
  // Unlocking pages that are not locked takes them out of the working set.
  VirtualUnlock(static_cast<uint8_t*>(view_) + offset, static_cast<SIZE_T>(end - offset));
}

}  // namespace packformat

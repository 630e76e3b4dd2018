/*
 * Looks up a string-table block among the running program's own resources, with the null module
 * handle standing for the executable.
 */
#include "launcher/string_resources_win32.h"

#include <windows.h>

namespace launcher {

std::uint16_t Win32StringResources::SystemDefaultLanguage() { return GetSystemDefaultLangID(); }

bool Win32StringResources::FindStringBlock(std::uint16_t block, std::uint16_t language, StringBlock* found) {
  HRSRC resource = FindResourceExA(nullptr, RT_STRING, MAKEINTRESOURCEA(block), language);
  if (resource == nullptr) return false;
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* data = loaded == nullptr ? nullptr : LockResource(loaded);
  // The result is filled in only after this last check, so a failure leaves the caller's block
  // untouched.
  if (data == nullptr) return false;
  found->data = static_cast<const unsigned char*>(data);
  found->size = SizeofResource(nullptr, resource);
  return true;
}

}  // namespace launcher

/*
 * Ends a scratch file: the interrupt slot is forgotten last, so an interrupt before the removal
 * still finds it.
 */
#include "tools/pakforge/safe_write/scratch_file.h"

#include <system_error>

#include "tools/pakforge/safe_write/interrupt_cleanup.h"

namespace pakforge {

void ScratchFile::Close() {
  if (stream_ == nullptr) return;
  std::fclose(stream_);
  stream_ = nullptr;
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
  ForgetOnInterrupt(InterruptSlot::kScratch);
}

}  // namespace pakforge

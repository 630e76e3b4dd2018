// File streams over C stdio, as the program uses them.
#pragma once

#include "pakmill/file_streams.h"

namespace pakmill {

class StdioFileStreams final : public FileStreams {
 public:
  std::unique_ptr<FileStream> Open(const char* path, FileMode mode) override;
};

}  // namespace pakmill

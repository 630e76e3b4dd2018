// The texts of the C interface's codes, the File layer's and the mount errors included.
#pragma once

#include <cstdint>

namespace duskrun {

const char* ErrorText(int32_t code);

}  // namespace duskrun

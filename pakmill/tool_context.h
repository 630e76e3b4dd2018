// The three services a pakmill run works through.
#pragma once

#include "pakmill/file_streams.h"
#include "pakmill/message_output.h"
#include "pakmill/platform.h"

namespace pakmill {

struct ToolContext {
  Platform& platform;  // paths, directories, the pack mapping, the key wait
  FileStreams& files;  // numbered data files and the pack during group
  MessageOutput& out;  // every message
};

}  // namespace pakmill

// pakmill: expands a pack into numbered data files (/E) and groups them back
// into it (/P).
#include "pakmill/file_streams_stdio.h"
#include "pakmill/message_output.h"
#include "pakmill/pakmill_run.h"
#include "pakmill/system_platform.h"

int main(int argc, char** argv) {
  pakmill::StdioFileStreams files;
  pakmill::StandardOutput out;
  const int status = pakmill::RunPakmill(argc, argv, {pakmill::SystemPlatform(), files, out});
  out.Flush();
  return status;
}

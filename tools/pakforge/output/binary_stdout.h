// Standard output for bytes: on Windows the C runtime would turn every LF
// into CR LF, so cat switches the stream to binary mode first.
#pragma once

namespace pakforge {

void MakeStdoutBinary();

}  // namespace pakforge

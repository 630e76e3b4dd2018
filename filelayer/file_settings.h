// The File layer's process-wide settings. All are off or empty at start; the
// File layer only reads them. A host sets them up before it opens files.
#pragma once

#include <cstdint>

namespace filelayer {

class PackRegistry;

// Called with 0 at the start of every CZFile::Open and with 1 before each
// chunk of a chunked disk read.
using ProgressCallback = void (*)(int stage);

// Receives each line the File layer logs, with its "\n": the one it has is
// "CZFile::Open err 23 (bad preload cache) <path>" when a damaged preload slot
// is dropped.
using LogCallback = void (*)(const char* line);

struct FileLayerSettings {
  PackRegistry* packRegistry = nullptr;  // read-mode opens and FileExists look here first
  int32_t packOnly = 0;           // names that no pack holds fail with 2002; FileExists ignores the disk
  int32_t forceLoadToMemory = 0;  // read-mode opens without directDisk load the whole file
  ProgressCallback progressCallback = nullptr;  // progress of opens and long disk reads
  LogCallback logCallback = nullptr;            // where log lines go; without one, to standard output
};

extern FileLayerSettings fileLayerSettings;

}  // namespace filelayer

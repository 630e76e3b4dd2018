// The File layer: CZFile, the process-wide settings, mounting packs, listing
// and asking about names, UTF-8 names and the texts of the error codes.
#pragma once

#include <duskrun/cxx_standard.h>
#include <duskrun/filelayer/cz_file.h>
#include <duskrun/filelayer/file_error_text.h>
#include <duskrun/filelayer/file_settings.h>
#include <duskrun/filelayer/pack_browse.h>
#include <duskrun/filelayer/pack_mount.h>
#include <duskrun/filelayer/pack_registry.h>
#include <duskrun/filelayer/utf8_names.h>
#include <duskrun/version.h>

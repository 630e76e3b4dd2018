// The pack format as the engine reads it: header and entry layout, checksums,
// the reader of header and directory with its problem codes, the tree walk
// and its index, LZO1X, the Windows-1252 names.
#pragma once

#include <duskrun/cxx_standard.h>
#include <duskrun/packformat/checksums.h>
#include <duskrun/packformat/lzo_codec.h>
#include <duskrun/packformat/name_encoding.h>
#include <duskrun/packformat/pack_format.h>
#include <duskrun/packformat/pack_index.h>
#include <duskrun/packformat/pack_problem.h>
#include <duskrun/packformat/pack_reader.h>
#include <duskrun/packformat/pack_tree.h>
#include <duskrun/version.h>

// Editing an existing pack into a new one with no unreferenced bytes: compact,
// replace files' contents, add files, remove entries, any number of them in
// one plan.
//
// An edit is planned on the directory alone (EditPlan), then written in one
// pass: header, directory, and every file's bytes in entry order, copied from
// the old pack in chunks or taken from the new contents. Stored bytes of the
// entries an edit leaves alone are copied exactly (a compressed stream is not
// decoded and encoded again), and entries that shared one range of bytes still
// share one copy of it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packformat/pack_format.h"
#include "packformat/pack_problem.h"
#include "packformat/pack_tree.h"

namespace packformat {

// Where one entry's stored bytes come from in the new pack.
struct EntrySource {
  bool fromOldPack = true;   // copied from the old pack; else one of the plan's newContents
  uint64_t oldOffset = 0;    // in the old pack
  uint32_t length = 0;       // bytes to copy (BytesReadFrom the old entry)
  uint32_t newContents = 0;  // which of the plan's newContents, when not from the old pack
};

// The stored bytes of one entry given new contents (compressed when the entry
// is): in memory, or in the plan's stage file.
struct NewContents {
  std::vector<uint8_t> bytes;  // empty when staged
  uint64_t stageOffset = 0;    // where they lie in the stage file
  uint64_t length = 0;
};

struct EditPlan {
  PackHeader header{};
  std::vector<PackEntry> entries;
  std::vector<EntrySource> sources;      // one per entry; unused for directories
  std::vector<NewContents> newContents;  // an entry's source names its own
  // When the caller sets it (a file open for reading and writing, which the
  // caller closes and removes), new contents go there as they are planned, so
  // an edit of many files holds one file's contents in memory at a time.
  std::FILE* stage = nullptr;
  std::vector<uint8_t> oldHead;  // the old pack's header and directory bytes, as read
  bool nothingToChange = false;  // set by an edit that found the pack as it should be: nothing is written
};

// Reads header and directory of the pack open in `in` (of length fileLength)
// through the tools' front door (InspectPackDirectory) and plans a compact:
// the same entries, their bytes copied. problems gets what the front door
// found. Fails when the pack has any problem, or with salvaged given, when
// its header or directory does not fit, it has no root directory or it is
// another archive (LeavesNoTree); then the rest (directoryCrc, child ranges,
// data ranges) are salvaged instead: the directory as it stands gets a new
// CRC, a child range is cut at the end of the directory, a file whose data
// range passes the end of the pack is dropped; salvaged gets one line for
// each. Fails with problems empty and one line in error when reading fails.
bool PlanCompact(std::FILE* in, uint64_t fileLength, EditPlan& plan, std::vector<PackProblem>& problems,
                 std::string& error, std::vector<std::string>* salvaged = nullptr);

// Gives the file at path (Windows-1252 bytes, '/' separated, any A-Z case)
// new contents, keeping every index. When the file was compressed, the new
// contents are stored as LZO1X-1 if that is smaller.
bool PlanReplace(EditPlan& plan, std::string_view path, std::vector<uint8_t> contents, std::string& error);
// The same for the file entry at index (as an entry number or unnamed/ file
// gives it).
bool PlanReplaceAt(EditPlan& plan, uint32_t index, std::vector<uint8_t> contents, std::string& error);

// Adds a file at path with the given contents (stored, or LZO1X-1 when
// compress is set and that is smaller), creating missing parent directories.
// Entries after the insertion points move up by one each.
bool PlanAdd(EditPlan& plan, std::string_view path, std::vector<uint8_t> contents, bool compress,
             std::string& error);

// Removes the entry at path, with everything below it when it is a
// directory. Entries after it move down.
bool PlanRemove(EditPlan& plan, std::string_view path, std::string& error);

// Removes every entry marked in removed (one flag per plan entry), with
// everything below the marked directories. Entries after them move down.
void PlanRemoveEntries(EditPlan& plan, const std::vector<bool>& removed);

// The length of the pack WriteEditedPack would write of plan: header,
// directory and data, whatever the format's limit.
uint64_t EditedPackLength(const EditPlan& plan);

// The length of plan's pack once files named names (as PlanAdd takes them),
// bytes long in all, are added stored as they are: an add can refuse a pack
// past the format's limit before it reads a file.
uint64_t LengthAfterAdding(const EditPlan& plan, std::span<const std::string> names, uint64_t bytes);

// Writes the planned pack to out, reading copied bytes from in. Data offsets
// and directoryCrc are set here; fails with one line when reading or writing
// fails or the pack would pass 4 GiB. advance, when given, hears of every
// piece of copied bytes.
bool WriteEditedPack(const EditPlan& plan, std::FILE* in, std::FILE* out, std::string& error,
                     const std::function<void(uint64_t bytes)>& advance = {});

}  // namespace packformat

// A mod for players who only have pakmill: every file of a modder's tree that
// differs from the pack becomes pakmill's numbered file (the entry's index as
// eight hex digits, ".dat"), which `pakmill /P` groups back into the pack.
// pakmill never adds or removes entries, so a tree that holds a name the pack
// lacks is refused, as is a mod that would take the pack past 4 GiB.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/pakforge/content/pack_input.h"

namespace pakforge {

struct NumberedFile {
  uint32_t index;
  std::string name;  // Windows-1252, as in the tree
  std::filesystem::path source;
  uint64_t size;
};

struct NumberedPlan {
  std::vector<NumberedFile> changed;  // in entry order
  size_t unchanged = 0;               // files of the tree equal to their entries
};

// Compares every file of tree with the entry its name finds in pack. False
// with the reasons (one per line) when a name is not in the pack, names a
// folder there (or a folder names a file), or the pack would pass 4 GiB once
// pakmill appends the changed files.
bool PlanNumberedMod(const PackInput& pack, const std::filesystem::path& tree, NumberedPlan& plan,
                     std::string& error);

// The README.txt of the mod (CRLF line ends, for Notepad): what it changes and
// the one pakmill line that installs it, with the pack's and folder's names.
std::string NumberedReadme(const NumberedPlan& plan, const std::string& packName,
                           const std::string& folderName);

// Whether out can take the mod: missing or an empty folder (pakmill /P would
// also group any numbered file already there), in a folder that can be
// written. Checked before the tree is read, and again before writing.
bool CheckNumberedOut(const std::filesystem::path& out, std::string& error);

// Writes the numbered files and README.txt into out, which must pass
// CheckNumberedOut.
bool WriteNumberedMod(const NumberedPlan& plan, const std::filesystem::path& out, const std::string& readme,
                      std::string& error);

}  // namespace pakforge

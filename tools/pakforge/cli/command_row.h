// One row of pakforge's command table: everything about a command in one
// place, from what the command line accepts to its help and the function that
// runs it. Each command's file under commands/ defines its row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/pakforge/safe_write/edit_context.h"

namespace pakforge {

// maxOperands of a command that takes any number of operands.
inline constexpr size_t kAnyNumber = SIZE_MAX;

// What a command was given: operands in order, options by name ("--json")
// in the order given, and what its edits work through. Every text is UTF-8,
// on Windows too.
struct Invocation {
  std::vector<std::string> operands;
  std::multimap<std::string, std::string, std::less<>> options;  // a flag maps to ""
  const EditContext& context = SystemEditContext();

  bool Has(std::string_view option) const { return options.find(option) != options.end(); }
  // The value of an option that takes one (the last, when it was given more
  // than once), or nullptr when it was not given.
  const std::string* Value(std::string_view option) const;
  // Every value of an option that may be given more than once, in order.
  std::vector<std::string> Values(std::string_view option) const;
};

struct CommandRow {
  std::string_view name;
  std::string_view usage;    // operands and options, such as "<pack> [--json]"
  std::string_view summary;  // what the command does, one line
  size_t minOperands;
  size_t maxOperands;
  std::vector<std::string_view> flags;         // options without a value
  std::vector<std::string_view> valueOptions;  // options followed by a value
  // Pairs of options that contradict each other: given together, a usage error.
  std::vector<std::pair<std::string_view, std::string_view>> exclusiveOptions = {};
  std::string_view options;  // its help: one "  --option  what it does" line each; may be empty
  std::string_view example;  // its help: one or more command lines that run on the sample packs
  int (*run)(const Invocation& invocation);
};

}  // namespace pakforge

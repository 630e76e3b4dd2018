// Help lines that several commands share, as string literals so that each
// command's row joins them into its own options text.
#pragma once

// The options of every edit.
#define PAKFORGE_EDIT_OPTIONS                                                           \
  "  --force    salvage a damaged pack: write what is sound and say what was dropped\n" \
  "  --wait     wait for another pakforge's lock on the pack instead of failing\n"      \
  "  --dry-run  say what would change, write nothing\n"

// The files of a tree that build, add and update leave out.
#define PAKFORGE_EXCLUDE_OPTION                                                                        \
  "  --exclude <pattern>|@<file>  leave out the files a pattern (or each line of the file) matches;\n" \
  "                               Thumbs.db, desktop.ini, .DS_Store and *~ are always left out\n"

# Shared by the SDK checks: the C interface's functions as its header declares
# them (every DUSKRUN_API line), one name a line, sorted; the library must
# export exactly these.
header_functions() {  # header_functions <duskrun.h>
  grep '^DUSKRUN_API ' "$1" | grep -o 'duskrun_[a-z0-9_]*(' | tr -d '(' | LC_ALL=C sort
}

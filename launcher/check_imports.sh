#!/usr/bin/env bash
# Passes when a Windows executable imports only DLLs that every Windows system
# has, so that it runs copied alone next to the game.
#   check_imports.sh <objdump> <program.exe>
set -euo pipefail
objdump=$1
program=$2
system_dlls='^(kernel32|user32|gdi32|advapi32|comctl32|msvcrt|shell32|ole32|winmm)\.dll$'
mapfile -t imports < <("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
if ((${#imports[@]} == 0)); then
  echo "no imports read from $program" >&2
  exit 1
fi
status=0
for dll in "${imports[@]}"; do
  if [[ $dll =~ $system_dlls ]]; then
    echo "system: $dll"
  else
    echo "NOT A SYSTEM DLL: $dll"
    status=1
  fi
done
exit $status

#!/usr/bin/env bash
# Fails when a folder that must build without a display includes wxWidgets.
src="$1"
# A wx sub-folder is the window layer of its subsystem and may include it.
pure="foundation texts settings project engines checks controller exchange drawing layout_editor grids"
status=0
for d in $pure; do
  [ -d "$src/$d" ] || continue
  if grep -rn --exclude-dir=wx --include='*.h' --include='*.cpp' -E '#\s*include\s*[<"]wx/' "$src/$d"; then
    echo "toolkit include in pure folder $d" >&2
    status=1
  fi
done
exit $status

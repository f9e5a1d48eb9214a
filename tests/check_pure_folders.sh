#!/usr/bin/env bash
# Fails when code that must build without a display includes wxWidgets.
# Every source under the given folder (src/) is such code, new folders
# included, except the window layers: the folder "windows" at the top, every
# sub-folder named "wx" of a subsystem, and files named "*_window.h" or
# "*_window.cpp".
src="$1"
if [ ! -d "$src" ]; then
  echo "no source folder: $src" >&2
  exit 2
fi
status=0
while IFS= read -r -d '' file; do
  if grep -nE '^\s*#\s*include\s*[<"]wx/' "$file" >&2; then
    echo "toolkit include outside a window layer: $file" >&2
    status=1
  fi
done < <(find "$src" \( -path "$src/windows" -o -type d -name wx \) -prune -o \
  -type f \( -name '*.h' -o -name '*.cpp' \) ! -name '*_window.h' ! -name '*_window.cpp' -print0)
exit $status

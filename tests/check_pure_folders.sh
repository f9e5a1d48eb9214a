#!/usr/bin/env bash
# Usage: check_pure_folders.sh SRC FLOORS
# Fails when code that must build without a display includes wxWidgets, or
# when a file includes one of a room on its own floor or above (floors.txt).
#
# Every source under SRC is code without a display, new folders included,
# except the window layers: the folder "windows" at the top, every
# sub-folder named "wx" of a subsystem, and files named "*_window.h" or
# "*_window.cpp".
#
# Every quoted include that names a file below SRC is held to the floors: a
# file in a folder on no floor, or naming one, fails too.
src="$1"
floors="$2"
if [ ! -d "$src" ]; then
  echo "no source folder: $src" >&2
  exit 2
fi
source "$(dirname "$0")/floors.sh"
load_floors "$floors" || exit 2
status=0
while IFS= read -r found; do
  echo "$found" >&2
  echo "toolkit include outside a window layer: ${found%%:*}" >&2
  status=1
done < <(find "$src" \( -path "$src/windows" -o -type d -name wx \) -prune -o \
  -type f \( -name '*.h' -o -name '*.cpp' \) ! -name '*_window.h' ! -name '*_window.cpp' -print0 | xargs -0 -r grep -HnE '^\s*#\s*include\s*[<"]wx/')

while IFS= read -r -d '' file; do
  place_of "${file#"$src"/}"
  if [ -z "$room" ]; then
    echo "${file#"$src"/} lies in a folder on no floor (add its room to $floors)" >&2
    status=1
  fi
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

# One pass over every quoted include: "file:#include "name"".
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS= read -r found; do
  file="${found%%:*}"
  [[ "${found#*:}" =~ $pattern ]] || continue
  included="${BASH_REMATCH[1]}"
  [ -f "$src/$included" ] || continue  # not a file of the project
  path="${file#"$src"/}"
  place_of "$path"
  [ -z "$room" ] && continue  # told above
  from_room="$room" from_layer="$layer"
  place_of "$included"
  if [ -z "$room" ]; then
    echo "$path includes $included, in a folder on no floor" >&2
    status=1
  elif ! may_reach "$from_room" "$from_layer" "$room" "$layer"; then
    echo "$path includes $included: $refusal" >&2
    status=1
  fi
done < <(grep -rHE --include='*.h' --include='*.cpp' "$pattern" "$src")
exit $status

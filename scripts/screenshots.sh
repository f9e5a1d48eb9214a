#!/usr/bin/env bash
# Pictures of every window for a person to look at: builds the program and
# its window tests (release build), runs the window tests under a virtual
# display (each picture test writes build/screenshots/<name>.png), and joins
# the pictures into build/screenshots/contact-sheet.png.
#
#   bash scripts/screenshots.sh               # English
#   bash scripts/screenshots.sh "Czech"       # in another language, into
#                                             # build/screenshots/czech/
# The language is named as in the language dialog ("Chinese (Simplified)").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
language="${1:-}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"

folder=build/screenshots
if [ -n "$language" ] && [ "$language" != "English" ]; then
  key=$(printf '%s' "$language" | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9]/_/g')
  folder="build/screenshots/$key"
fi
mkdir -p "$folder"
rm -f "$folder"/*.png

export KETRANO_SCREENSHOT_LANGUAGE="$language"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/release -L gui --output-on-failure \
  -j "$(nproc)" || status=$?

shopt -s nullglob
pictures=("$folder"/*.png)
if [ ${#pictures[@]} -eq 0 ]; then
  echo "No pictures were made." >&2
  exit 1
fi
montage -label '%t' -font DejaVu-Sans -pointsize 14 "${pictures[@]}" -tile 3x -geometry '420x340>+10+10' \
  -background '#d8d8d8' "$folder/contact-sheet.png"
echo "${#pictures[@]} pictures in $folder; all of them at once: $folder/contact-sheet.png"
exit "$status"

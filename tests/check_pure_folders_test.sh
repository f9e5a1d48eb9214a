#!/usr/bin/env bash
# The pure-folder check on a made-up tree: it must fail for a toolkit include
# in any folder, new ones too, and pass for the window layers.
check="$(dirname "$0")/check_pure_folders.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/brand_new/deeper" "$tree/src/drawing/wx" "$tree/src/windows/main" "$tree/src/dialogs"
echo '#include <vector>' > "$tree/src/brand_new/deeper/model.h"
echo '#include <wx/frame.h>' > "$tree/src/drawing/wx/dc_canvas.cpp"
echo '#include "wx/frame.h"' > "$tree/src/windows/main/main_window.cpp"
echo '#include <wx/dialog.h>' > "$tree/src/dialogs/sort_window.cpp"
failures=0
expect() {
  local want="$1" name="$2" folder="${3:-$tree/src}"
  bash "$check" "$folder" >/dev/null 2>&1
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAILED: $name (exit $got, wanted $want)" >&2
    failures=1
  fi
}
expect 0 "window layers may include the toolkit"
echo '  #  include <wx/string.h>' >> "$tree/src/brand_new/deeper/model.h"
expect 1 "a folder that no list names is checked"
rm "$tree/src/brand_new/deeper/model.h"
echo '#include "wx/dc.h"' > "$tree/src/dialogs/sort_rules.cpp"
expect 1 "a core file beside a window file is checked"
expect 2 "a missing source folder is an error, not a pass" "$tree/nothing"
exit $failures

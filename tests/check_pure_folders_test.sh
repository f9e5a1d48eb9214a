#!/usr/bin/env bash
# The pure-folder check on a made-up tree: it must fail for a toolkit include
# in any folder, new ones too, and pass for the window layers; and it must
# fail for every include that runs up a floor, sideways, or from a core into
# a window layer, and for a folder on no floor.
check="$(dirname "$0")/check_pure_folders.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
src="$tree/src"
mkdir -p "$src/brand_new/deeper" "$src/drawing/wx" "$src/windows/main/wx" "$src/dialogs/wx" "$src/grids/wx" \
  "$src/messages"
printf '%s\n' "messages" "brand_new" "drawing grids" "dialogs" "windows/main" >"$tree/floors.txt"
echo '#include <vector>' >"$src/brand_new/deeper/model.h"
echo '#include <wx/frame.h>' >"$src/drawing/wx/dc_canvas.cpp"
echo '#include "wx/frame.h"' >"$src/windows/main/main_window.cpp"
echo '#include <wx/dialog.h>' >"$src/dialogs/sort_window.cpp"
touch "$src/messages/message_reporter.h" "$src/drawing/scene.h" "$src/grids/rows.h" "$src/grids/wx/table.h" "$src/dialogs/rules.h" \
  "$src/dialogs/wx/box.h" "$src/windows/main/run.h"
# Every way down that is allowed: to lower floors, from a window layer to
# its own core and to lower window layers, from a core to its own folder.
printf '#include "%s"\n' grids/rows.h brand_new/deeper/model.h messages/message_reporter.h >"$src/dialogs/rules.cpp"
printf '#include "%s"\n' dialogs/rules.h grids/wx/table.h drawing/wx/dc_canvas.cpp >"$src/dialogs/wx/box.cpp"
printf '#include "%s"\n' grids/rows.h messages/message_reporter.h "#include <string>" >"$src/grids/wx/table.cpp"
printf '#include "%s"\n' dialogs/wx/box.h windows/main/run.h "not/a/project/file.h" >"$src/windows/main/wx/frame.cpp"
failures=0
expect() {
  local want="$1" name="$2" folder="${3:-$src}" floors="${4:-$tree/floors.txt}"
  bash "$check" "$folder" "$floors" >/dev/null 2>"$tree/said"
  local got=$?
  [ -n "$VERBOSE" ] && sed "s/^/  $name: /" "$tree/said" >&2
  if [ "$got" != "$want" ]; then
    echo "FAILED: $name (exit $got, wanted $want)" >&2
    failures=1
  fi
}
# VERBOSE=1 shows what the check said to each case.
# Plants one line into a file, checks, and takes the file back.
expect_planted() {
  local want="$1" name="$2" file="$3" line="$4"
  local saved
  saved=$(mktemp)
  [ -f "$file" ] && cp "$file" "$saved"
  echo "$line" >>"$file"
  expect "$want" "$name"
  if [ -s "$saved" ]; then cp "$saved" "$file"; else rm -f "$file"; fi
  rm -f "$saved"
}
expect 0 "window layers may include the toolkit, and every include runs down"
expect_planted 1 "a folder that no list names is checked" "$src/brand_new/deeper/model.h" '  #  include <wx/string.h>'
expect_planted 1 "a core file beside a window file is checked" "$src/dialogs/sort_rules.cpp" '#include "wx/dc.h"'
expect_planted 1 "a window layer including a room above fails (the grids and the reporter in the dialogs)" \
  "$src/grids/wx/table.cpp" '#include "dialogs/rules.h"'
expect_planted 1 "a core including a room above fails" "$src/brand_new/deeper/model.h" '#include "grids/rows.h"'
expect_planted 1 "a room including one beside it on its floor fails" "$src/grids/rows.h" '#include "drawing/scene.h"'
expect_planted 1 "a core including its own window layer fails" "$src/grids/rows.h" '#include "grids/wx/table.h"'
expect_planted 1 "a core including a lower room's window layer fails" "$src/dialogs/rules.h" '#include "grids/wx/table.h"'
expect_planted 1 "the lowest room including the top one fails" "$src/messages/message_reporter.h" \
  ' # include "windows/main/run.h"'
mkdir -p "$src/unplaced"
expect_planted 1 "a file in a folder on no floor fails" "$src/unplaced/new.h" '#include <string>'
touch "$src/unplaced/new.h"
expect_planted 1 "an include of a folder on no floor fails" "$src/grids/rows.h" '#include "unplaced/new.h"'
rm -r "$src/unplaced"
expect 0 "every planted line was taken back"
expect 2 "a missing source folder is an error, not a pass" "$tree/nothing"
expect 2 "a missing floors file is an error, not a pass" "$src" "$tree/none.txt"
exit $failures

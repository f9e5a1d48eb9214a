#!/usr/bin/env bash
# The link check on made-up reports: it must fail for an engine or the
# controller reached through another library, pass for the record libraries,
# fail for a library that links up a floor, sideways or from a core into a
# window layer, and never pass when the report, the floors or a checked
# target is missing.
check="$(dirname "$0")/check_links.sh"
report=$(mktemp)
floors=$(mktemp)
trap 'rm -f "$report" "$floors"' EXIT
printf '%s\n' "foundation" "engines/rectangular_records" "project engines/rectangular engines/brand_new" \
  "controller grids" "core dialogs" >"$floors"
# The core's own links, then any more lines.
write() {
  printf '%s\n' \
    "ketrano_foundation|src/foundation||" \
    "ketrano_rectangular_records|src/engines/rectangular_records||" \
    "ketrano_rectangular|src/engines/rectangular|ketrano_rectangular_records|ketrano_rectangular_records" \
    "ketrano_controller|src/controller|ketrano_rectangular|ketrano_rectangular ketrano_rectangular_records" \
    "ketrano_project|src/project|ketrano_foundation|ketrano_foundation" \
    "ketrano_brand_new_engine|src/engines/brand_new||" \
    "ketrano_grids|src/grids|ketrano_project|ketrano_foundation ketrano_project" \
    "ketrano_grids_wx|src/grids/wx|ketrano_grids ketrano_wx|ketrano_foundation ketrano_grids ketrano_project ketrano_wx" \
    "ketrano_dialogs|src/dialogs|ketrano_grids|ketrano_foundation ketrano_grids ketrano_project" \
    "ketrano_wx||" \
    "ketrano_tests_grids|tests/grids|ketrano_dialogs ketrano_controller|ketrano_controller ketrano_dialogs ketrano_grids" \
    "ketrano|src/windows/main|ketrano_dialogs ketrano_grids_wx|ketrano_dialogs ketrano_grids ketrano_grids_wx" \
    "ketrano_core|src/core|$1|$2" >"$report"
  shift 2
  [ $# -gt 0 ] && printf '%s\n' "$@" >>"$report"
}
failures=0
# VERBOSE=1 shows what the check said to each case.
expect() {
  local want="$1" name="$2" file="${3:-$report}" floors_file="${4:-$floors}"
  local said
  said=$(bash "$check" "$file" "$floors_file" ketrano_core 2>&1 >/dev/null)
  local got=$?
  [ -n "$VERBOSE" ] && [ -n "$said" ] && echo "$said" | sed "s/^/  $name: /" >&2
  if [ "$got" != "$want" ]; then
    echo "FAILED: $name (exit $got, wanted $want)" >&2
    failures=1
  fi
}
write "ketrano_project ketrano_rectangular_records" "ketrano_foundation ketrano_project ketrano_rectangular_records"
expect 0 "the project and the record libraries may be linked; tests and the program link across floors"
write "ketrano_project" "ketrano_foundation ketrano_project ketrano_controller ketrano_rectangular"
expect 1 "the controller reached through another library is found"
write "ketrano_brand_new_engine" "ketrano_brand_new_engine"
expect 1 "an engine folder that no list names is checked"

write "" "" "ketrano_table_windows|src/grids/wx|ketrano_dialogs|ketrano_dialogs ketrano_grids ketrano_project ketrano_foundation"
expect 1 "a window layer linking a room above fails (the grids' reporter in the dialogs)"
write "" "" "ketrano_low|src/project|ketrano_foundation|ketrano_foundation ketrano_grids"
expect 1 "a library reaching a room above through another library fails"
write "" "" "ketrano_side|src/controller|ketrano_grids|ketrano_grids ketrano_project ketrano_foundation"
expect 1 "a library linking one beside it on its floor fails"
write "" "" "ketrano_pure|src/dialogs|ketrano_grids_wx|ketrano_grids_wx ketrano_grids ketrano_project ketrano_wx"
expect 1 "a core linking a window layer fails"
write "" "" "ketrano_dialogs_wx|src/dialogs/wx|ketrano_dialogs ketrano_grids_wx|ketrano_dialogs ketrano_grids_wx"
expect 0 "a window layer may link its own core and lower window layers"
write "" "" "ketrano_stray|src/stray|ketrano_foundation|ketrano_foundation"
expect 1 "a library built from a folder on no floor fails"

write "" ""
expect 2 "a missing floors file is an error, not a pass" "$report" "$floors.none"
sed -i '/^ketrano_core|/d' "$report"
expect 2 "a checked target missing from the report is an error, not a pass"
expect 2 "a missing report is an error, not a pass" "$report.none"
exit $failures

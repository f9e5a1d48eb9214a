#!/usr/bin/env bash
# The link check on made-up reports: it must fail for an engine or the
# controller reached through another library, pass for the record libraries,
# and never pass when the report or a checked target is missing.
check="$(dirname "$0")/check_links.sh"
report=$(mktemp)
trap 'rm -f "$report"' EXIT
write() {
  printf '%s\n' \
    "ketrano_foundation|src/foundation||" \
    "ketrano_rectangular_records|src/engines/rectangular_records||" \
    "ketrano_rectangular|src/engines/rectangular|ketrano_rectangular_records|ketrano_rectangular_records" \
    "ketrano_controller|src/controller|ketrano_rectangular|ketrano_rectangular ketrano_rectangular_records" \
    "ketrano_project|src/project|ketrano_foundation|ketrano_foundation" \
    "ketrano_brand_new_engine|src/engines/brand_new||" \
    "ketrano_core|src/core|$1|$2" >"$report"
}
failures=0
expect() {
  local want="$1" name="$2" file="${3:-$report}"
  bash "$check" "$file" ketrano_core >/dev/null 2>&1
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAILED: $name (exit $got, wanted $want)" >&2
    failures=1
  fi
}
write "ketrano_project ketrano_rectangular_records" "ketrano_foundation ketrano_project ketrano_rectangular_records"
expect 0 "the project and the record libraries may be linked"
write "ketrano_project" "ketrano_foundation ketrano_project ketrano_controller ketrano_rectangular"
expect 1 "the controller reached through another library is found"
write "ketrano_brand_new_engine" "ketrano_brand_new_engine"
expect 1 "an engine folder that no list names is checked"
write "" ""
sed -i '/^ketrano_core|/d' "$report"
expect 2 "a checked target missing from the report is an error, not a pass"
expect 2 "a missing report is an error, not a pass" "$report.none"
exit $failures

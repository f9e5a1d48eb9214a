#!/usr/bin/env bash
# Usage: check_links.sh REPORT FLOORS [CORE...]
#
# Fails when a library of src/ links one of a room on its own floor or above
# (floors.txt), directly or through any library it links: the same rules as
# for includes, so that a link running up a floor fails as the include that
# needs it does. The program itself (the target "ketrano") stands above every
# floor: it is what puts them together.
#
# Fails also when a headless core links an optimisation engine or the run
# controller, directly or through any library it links. The link report
# (written by CMake, see link_report.cmake) lists for each target the folder
# it is built from and every project library it links in the end. An engine
# is any library built from a folder below src/engines, or the controller in
# src/controller, except the record libraries below, which hold plain records
# that the project and the editors share with the engines and run nothing.
report="$1"
floors="$2"
shift 2
cores=("$@")
if [ ${#cores[@]} -eq 0 ]; then
  cores=(ketrano_drawing ketrano_layout_editor ketrano_import_export ketrano_statistics ketrano_tests_drawing
    ketrano_tests_layout_editor ketrano_tests_import_export ketrano_tests_statistics)
fi
records=" ketrano_nesting_parameters ketrano_rectangular_records "
if [ ! -s "$report" ]; then
  echo "no link report: $report" >&2
  exit 2
fi
source "$(dirname "$0")/floors.sh"
load_floors "$floors" || exit 2
declare -A folder_of linked_by
while IFS='|' read -r target folder _named linked; do
  folder_of[$target]="$folder"
  linked_by[$target]="$linked"
done <"$report"
status=0
for core in "${cores[@]}"; do
  if [ -z "${folder_of[$core]+set}" ]; then
    echo "$core is not in the link report" >&2
    status=2
    continue
  fi
  for library in ${linked_by[$core]}; do
    case "${folder_of[$library]}" in
    src/engines/* | src/controller | src/controller/*)
      if [[ "$records" != *" $library "* ]]; then
        echo "$core links $library (built from ${folder_of[$library]})" >&2
        [ $status -eq 0 ] && status=1
      fi
      ;;
    esac
  done
done

fail() {
  echo "$1" >&2
  [ $status -eq 0 ] && status=1
}
programs=" ketrano "
for target in "${!folder_of[@]}"; do
  folder="${folder_of[$target]}"
  [[ "$folder" == src/* ]] || continue
  [[ "$programs" == *" $target "* ]] && continue
  place_of "${folder#src/}"
  if [ -z "$room" ]; then
    fail "$target is built from $folder, on no floor (add its room to $floors)"
    continue
  fi
  from_room="$room" from_layer="$layer"
  for library in ${linked_by[$target]}; do
    [[ "${folder_of[$library]}" == src/* ]] || continue
    place_of "${folder_of[$library]#src/}"
    if [ -z "$room" ]; then
      fail "$target links $library, built from ${folder_of[$library]}, on no floor"
    elif ! may_reach "$from_room" "$from_layer" "$room" "$layer"; then
      fail "$target links $library: $refusal"
    fi
  done
done
exit $status

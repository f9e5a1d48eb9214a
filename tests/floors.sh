# Reading floors.txt, for check_pure_folders.sh and check_links.sh (sourced,
# not run). See floors.txt for the rules.

declare -A floor_of_room
rooms_longest_first=()

# Reads the floors file; returns 2 when it is missing or names no room.
load_floors() {
  local file="$1" line floor=0 room
  if [ ! -s "$file" ]; then
    echo "no floors file: $file" >&2
    return 2
  fi
  while IFS= read -r line; do
    line="${line%%#*}"
    [ -z "${line//[[:space:]]/}" ] && continue
    floor=$((floor + 1))
    for room in $line; do
      floor_of_room[$room]=$floor
    done
  done <"$file"
  if [ ${#floor_of_room[@]} -eq 0 ]; then
    echo "the floors file names no room: $file" >&2
    return 2
  fi
  # A room inside another (engines/linear beside a room "engines") wins.
  mapfile -t rooms_longest_first < <(printf '%s\n' "${!floor_of_room[@]}" | awk '{ print length, $0 }' |
    sort -rn | cut -d' ' -f2-)
}

# Sets `room` and `layer` (core or wx) for a path below src/ (a file or a
# folder); room is empty when the path lies in no room.
place_of() {
  local path="$1" candidate rest
  room=""
  layer=core
  for candidate in "${rooms_longest_first[@]}"; do
    if [ "$path" = "$candidate" ] || [[ "$path" == "$candidate/"* ]]; then
      room="$candidate"
      break
    fi
  done
  [ -z "$room" ] && return
  rest="/${path#"$room"}/"
  if [[ "$rest" == */wx/* ]] || [[ "$path" == *_window.h ]] || [[ "$path" == *_window.cpp ]]; then
    layer=wx
  fi
}

# Whether a place (room and layer) may reach another: returns 0 when it may,
# otherwise 1 with the reason in `refusal`.
may_reach() {
  local from_room="$1" from_layer="$2" to_room="$3" to_layer="$4"
  refusal=""
  if [ "$from_layer" = core ] && [ "$to_layer" = wx ]; then
    refusal="the core of $from_room reaches the window layer of $to_room"
    return 1
  fi
  [ "$from_room" = "$to_room" ] && return 0
  local from_floor="${floor_of_room[$from_room]}" to_floor="${floor_of_room[$to_room]}"
  if [ "$to_floor" -gt "$from_floor" ]; then
    refusal="$from_room (floor $from_floor) reaches up to $to_room (floor $to_floor)"
    return 1
  elif [ "$to_floor" -eq "$from_floor" ]; then
    refusal="$from_room reaches $to_room beside it (floor $from_floor)"
    return 1
  fi
  return 0
}

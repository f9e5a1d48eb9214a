#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what clang-format makes
# of it with the repository's .clang-format; prints the files to fix.
root="$1"
cd "$root" || exit 2
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
status=0
while IFS= read -r -d '' f; do
  if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f (run: clang-format -i $f)" >&2
    status=1
  fi
done < <(find src tests bench tools fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null)
exit $status

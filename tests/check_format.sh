#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what clang-format makes
# of it with the repository's .clang-format; prints the files to fix.
root="$1"
cd "$root" || exit 2
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
# One clang-format process per batch of files: starting it once per file
# costs more than the formatting itself.
report=$(find src tests bench tools fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null |
  xargs -0 -n 64 -P "$(nproc)" clang-format --dry-run 2>&1 | grep -oE '^[^:]+:[0-9]+:[0-9]+: (warning|error)' | cut -d: -f1 | sort -u)
if [ -n "$report" ]; then
  while IFS= read -r f; do
    echo "not formatted: $f (run: clang-format -i $f)" >&2
  done <<<"$report"
  exit 1
fi
exit 0

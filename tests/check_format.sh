#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what clang-format makes
# of it with the repository's .clang-format; prints the files to fix.
# Only C++ sources are formatted: clang-format takes a CMakeLists.txt for C++
# and mangles its comments ("# The list" becomes "#The list", "a: b" becomes
# "a : b"), so CMake files are never given to it, and one that shows its
# marks is reported.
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
# A comment line whose '#' is followed by a letter is what clang-format
# leaves of "# text" in a CMake file.
mangled=$(find . -path ./build -prune -o -type f \( -name CMakeLists.txt -o -name '*.cmake' \) -print0 |
  xargs -0 grep -lE '^[[:space:]]*#[A-Za-z(]' 2>/dev/null | sort -u)
if [ -n "$mangled" ]; then
  while IFS= read -r f; do
    echo "CMake comments mangled by a C++ formatter: $f (restore '# ' before each comment)" >&2
  done <<<"$mangled"
  exit 1
fi
exit 0

#!/usr/bin/env bash
# Installs the packages, builds the optimised program and opens the main
# window on the shipped example project. Without a display (no DISPLAY or
# WAYLAND_DISPLAY) it runs the batch optimisation of the example project
# instead and says so. Only the program is built (not the tests and
# benchmarks), so the first start is not held up by them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)" --target ketrano
program=build/release/src/windows/main/ketrano
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the main window on examples/example_project.xml"
  exec "$program" examples/example_project.xml
fi
echo "No display: running the batch optimisation of examples/example_project.xml instead of the window."
mkdir -p build/example
status=0
"$program" examples/example_project.xml build/example/result.xml || status=$?
echo "Batch optimisation finished with exit status $status; results in build/example/result.xml"
exit "$status"

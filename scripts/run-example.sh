#!/usr/bin/env bash
# Installs the packages, builds the optimised program and runs the batch
# optimisation of the shipped example project.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
if [ ! -f examples/example_project.xml ]; then
  echo "Ketrano is built (build/release); the batch optimisation of the example project is not part of this version yet."
  exit 0
fi
mkdir -p build/example
status=0
build/release/src/windows/main/ketrano examples/example_project.xml build/example/result.xml || status=$?
echo "Batch optimisation finished with exit status $status; results in build/example/result.xml"
exit "$status"

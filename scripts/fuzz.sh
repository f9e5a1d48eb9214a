#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the file readers with clang in
# build/fuzz (AddressSanitizer and UndefinedBehaviorSanitizer on) and runs
# each for the given number of seconds, all in parallel, one process each.
#   bash scripts/fuzz.sh [SECONDS] [HARNESS...]
# Harnesses: project_file, parts_csv, settings, delimited_text, dxf_import
# (default: all). Each grows a working corpus in
# build/fuzz/run/<harness>/corpus from the seeds in fuzz/corpus/<harness>;
# findings (crash-*, leak-*, timeout-*) and the log are kept beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  harnesses=(project_file parts_csv settings delimited_text dxf_import)
fi

targets=()
for name in "${harnesses[@]}"; do
  targets+=("ketrano_fuzz_${name}")
done
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKETRANO_FUZZ=ON -DKETRANO_BUILD_TESTS=OFF >/dev/null
cmake --build build/fuzz -j 4 --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for name in "${harnesses[@]}"; do
  run="build/fuzz/run/${name}"
  mkdir -p "${run}/corpus" "${run}/findings"
  "build/fuzz/fuzz/ketrano_fuzz_${name}" "${run}/corpus" "fuzz/corpus/${name}" \
    -max_total_time="${seconds}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="${run}/findings/" >"${run}/log.txt" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
  fi
  name=${harnesses[$i]}
  run="build/fuzz/run/${name}"
  echo "== ${name}"
  grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "${run}/log.txt" | tail -n 1 || true
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "${run}/log.txt" || true
  echo "findings: $(find "${run}/findings" -type f | wc -l)"
done
exit ${status}

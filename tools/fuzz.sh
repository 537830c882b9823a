#!/usr/bin/env bash
# Runs every fuzzer for a long while (default 600 s each; tools/fuzz.sh 3600
# for an hour each) in the sanitized clang build. New inputs collect in
# build-asan/fuzz/corpus/<target>; a finding stops with its report and the
# input that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-600}

tools/install-deps.sh test
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVILO_SANITIZE=ON -DTAVILO_BUILD_FUZZERS=ON
cmake --build build-asan -j"$(nproc)"
for seeds in "$root"/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  echo "== fuzz_$target, $seconds s"
  fuzz/run_fuzzer.sh "$root/build-asan/fuzz/fuzz_$target" "$root/build-asan/fuzz/corpus/$target" \
    "$seeds" "$seconds"
done

#!/usr/bin/env bash
# Installs what is missing, builds everything (Linux, a sanitized clang build
# with the fuzzers, the shipped 32-bit Windows program and the 64-bit Windows
# build that runs under Wine) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

tools/install-deps.sh test

# The folders depend downward only, in the order docs/HACKING.md states.
tools/check-includes.sh
# Every file the map names for a newcomer exists.
tools/check-map.sh
# Formatting, as .clang-format says.
find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run -Werror

cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DTAVILO_BUILD_TESTS=OFF
cmake --build build-win32 -j"$jobs"
cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVILO_BUILD_TESTS=ON -DTAVILO_BUILD_BENCHMARKS=ON
cmake --build build-win64 -j"$jobs"

# clang with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers.
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVILO_BUILD_TESTS=ON -DTAVILO_SANITIZE=ON -DTAVILO_BUILD_FUZZERS=ON
cmake --build build-asan -j"$jobs"

# The Linux build; its test run covers the other builds too.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVILO_BUILD_TESTS=ON \
  -DTAVILO_BUILD_BENCHMARKS=ON \
  -DTAVILO_WIN32_BUILD_DIR="$root/build-win32" -DTAVILO_WIN64_BUILD_DIR="$root/build-win64" \
  -DTAVILO_SANITIZED_BUILD_DIR="$root/build-asan"
cmake --build build -j"$jobs"
cd build
# A run that found no test fails rather than passing empty.
ctest --output-on-failure --no-tests=error -j"$jobs"

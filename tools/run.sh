#!/usr/bin/env bash
# Installs what is missing, builds Tavilo and starts it on your display.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh run
# A folder of its own: the test command's build/ keeps its tests.
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVILO_BUILD_TESTS=OFF
cmake --build build-run -j"$(nproc)" --target tavilo
exec build-run/tavilo

#!/usr/bin/env bash
# Installs what is missing, builds Tavilo and starts it on your display.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVILO_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)" --target tavilo
exec build/tavilo

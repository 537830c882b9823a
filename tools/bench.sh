#!/usr/bin/env bash
# Builds in release mode and measures Tavilo: the rhythm of recording and of
# playback (also right after a big run), playback throughput beside a plain
# XTest loop and an xdotool script, the start of a command beside xdotool's,
# the idle cost of a recording (all on an
# Xvfb of the benchmark's own with openbox running), playback throughput
# through the wlroots desktop (on a headless sway of its own), what Tavilo
# costs on GNOME (headless gnome-shells of its own), finding a look
# (Linux, and the Windows build under Wine), and Load and Save of a million
# lines in the real window. Prints one table, then the
# micro-benchmarks. Usage: tools/bench.sh [seconds of each rhythm session]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

tools/install-deps.sh bench >&2
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTAVILO_BUILD_BENCHMARKS=ON \
  -DTAVILO_BUILD_TESTS=ON >/dev/null
cmake --build build-release -j"$(nproc)" \
  --target tavilo desktop_bench core_benchmarks window_benchmarks wayland_move_loop \
  kde_move_loop kde_look_check look_match_bench >/dev/null
# Finding a look in the 64-bit Windows build too, run under Wine.
cmake -S . -B build-win64-release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTAVILO_BUILD_TESTS=OFF -DTAVILO_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-win64-release -j"$(nproc)" --target look_match_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build-release/bench/window_benchmarks --benchmark_format=csv >"$work/window.csv" 2>/dev/null
build-release/bench/core_benchmarks >"$work/core.txt" 2>&1

echo "Tavilo $(git describe --always --dirty 2>/dev/null || echo unknown), $(date -u +%Y-%m-%d)," \
  "$(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo
echo "| measure | figure | goal | |"
echo "|---|---|---|---|"
build-release/bench/desktop_bench build-release/tavilo "$seconds"
build-release/look_match_bench
WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
  /usr/lib/wine/wine64 build-win64-release/look_match_bench.exe 2>/dev/null |
  sed 's/^| looks: /| looks (Windows build, Wine): /'
# Start-up as whole processes, on an Xvfb of its own.
exec 3<> "$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=":$(head -n1 "$work/display")" tools/startup-bench.py build-release/tavilo 20
kill "$xvfb"
# Throughput through the wlroots desktop, on a headless sway of its own, and
# through KWin's fake input on a headless KWin, with a look there.
tools/wayland-bench.sh build-release 5
# GNOME: the shell with Tavilo's extension, a recording, a look.
tools/gnome-bench.sh build-release 20 5
# Google Benchmark's CSV: a header, then one row per benchmark; the counters
# are columns of their own.
awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) column[$i] = i; next }
  /^"BM_WindowLoadMillionLines"/ {
    ms = $column["real_time"]
    printf "| files: Load of 1,000,000 lines into the list and the recording log | %.0f ms | at most 150 ms | %s |\n", ms, ms <= 150 ? "met" : "**missed**"
    printf "| files: peak heap during that Load | %.0f MB | | |\n", $column["\"heap_peak_MB\""]
    rss = $column["\"resident_peak_MB\""]
    printf "| files: the window'"'"'s peak resident memory, that Load included | %.0f MB | at most 100 MB | %s |\n", rss, rss <= 100 ? "met" : "**missed**"
  }
  /^"BM_WindowFirstLoadMillionLines/ {
    ms = $column["real_time"]
    printf "| files: the first Load of those lines into a new window | %.0f ms | at most 150 ms | %s |\n", ms, ms <= 150 ? "met" : "**missed**"
  }
  /^"BM_WindowSaveMillionLines"/ {
    ms = $column["real_time"]
    printf "| files: Save of 1,000,000 lines (%.1f MB, flushed to disk) | %.0f ms | under 100 ms | %s |\n", $column["\"file_MB\""], ms, ms < 100 ? "met" : "**missed**"
    printf "| files: peak heap during that Save | %.0f MB | | |\n", $column["\"heap_peak_MB\""]
  }' "$work/window.csv"
echo
echo "Micro-benchmarks (Google Benchmark, fake desktop):"
echo
echo '```'
grep -E '^(BM_|-|Benchmark)' "$work/core.txt"
echo '```'

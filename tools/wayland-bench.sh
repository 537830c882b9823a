#!/usr/bin/env bash
# Plays 100,000 MOVE lines through the wlroots desktop of a headless sway and
# times them beside the most one client sends the same way (bench/wayland/
# move_loop.cpp: every move with its frame, flushed once). Prints rows of the
# benchmark table. Run by tools/bench.sh; usage:
# tools/wayland-bench.sh BUILD_FOLDER [ROUNDS]
set -euo pipefail
build=$1
rounds=${2:-5}
moves=100000

work=$(mktemp -d /tmp/tavilo-wayland-bench-XXXXXX)
chmod 755 "$work"
# sway refuses root: run as a user of the benchmark's own.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=tavilo-wayland-test
  id "$user" >/dev/null 2>&1 || useradd -M -s /bin/sh "$user"
  chown "$user" "$work"
  as_user=(runuser -u "$user" --)
fi
mkdir -m 700 "$work/run"
[ ${#as_user[@]} -gt 0 ] && chown "$user" "$work/run"
printf 'output HEADLESS-1 resolution 1280x1024 position 0 0\n' >"$work/config"
environment=(env -u DISPLAY XDG_RUNTIME_DIR="$work/run" WAYLAND_DISPLAY=wayland-1)
"${as_user[@]}" "${environment[@]}" sh -c "echo \$\$ > $work/sway.pid; exec env \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c $work/config" \
  >"$work/sway.log" 2>&1 &
stop_sway() {
  [ -s "$work/sway.pid" ] && kill "$(cat "$work/sway.pid")" 2>/dev/null
  sleep 0.2
  rm -rf "$work"
}
trap stop_sway EXIT
for _ in $(seq 100); do [ -S "$work/run/wayland-1" ] && break; sleep 0.05; done

printf 'MOVE:10:10\r\n' >"$work/one.txt"
chmod 644 "$work/one.txt"
awk -v n="$moves" 'BEGIN { for (i = 0; i < n; i++) printf "MOVE:%d:%d\r\n", i % 1000 + 10, i % 700 + 10 }' \
  >"$work/moves.txt"
chmod 644 "$work/moves.txt"
loop=()
play=()
one=()
for _ in $(seq "$rounds"); do
  start=$(date +%s%N)
  "${as_user[@]}" "${environment[@]}" "$build/tavilo" play "$work/one.txt" 2>/dev/null
  one+=("$(( ($(date +%s%N) - start) / 100000 ))")
  loop+=("$("${as_user[@]}" "${environment[@]}" "$build/bench/wayland_move_loop" "$moves")")
  start=$(date +%s%N)
  "${as_user[@]}" "${environment[@]}" "$build/tavilo" play "$work/moves.txt" 2>/dev/null
  play+=("$(( ($(date +%s%N) - start) / 100000 ))")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
loop_ms=$(median "${loop[@]}")
play_ms=$(awk -v t="$(median "${play[@]}")" 'BEGIN { printf "%.1f", t / 10 }')
one_ms=$(awk -v t="$(median "${one[@]}")" 'BEGIN { printf "%.1f", t / 10 }')
awk -v n="$moves" -v loop="$loop_ms" -v play="$play_ms" -v one="$one_ms" 'BEGIN {
  ratio = loop / (play - one)
  printf "| wayland: %d MOVE lines through the wlroots virtual pointer, one client at its most (sends only) | %.0f ms (%.0f moves/s) | | |\n", n, loop, n / loop * 1000
  printf "| wayland: the same lines by tavilo play (the whole command) | %.0f ms | | |\n", play
  printf "| wayland: tavilo play of one MOVE line (start, connection, keymap, end) | %.0f ms | | |\n", one
  printf "| wayland: tavilo play of the lines, less that | %.0f ms (%.0f moves/s) | | |\n", play - one, n / (play - one) * 1000
  printf "| wayland: tavilo play beside that client | %.2f of its rate | at least 0.85 | %s |\n", ratio, (ratio >= 0.85 ? "met" : "**missed**")
}'

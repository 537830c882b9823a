#!/usr/bin/env bash
# Plays 100,000 MOVE lines through the wlroots desktop of a headless sway and
# times them beside the most one client sends the same way (bench/wayland/
# move_loop.cpp: every move with its frame, flushed once); then the same on a
# headless KWin through its fake input (bench/wayland/kde_move_loop.cpp), and
# a look found at its place there. Prints rows of the benchmark table. Run by
# tools/bench.sh; usage:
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
  user=$("$(dirname "$0")/test-user.sh")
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
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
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

# KDE: a headless KWin of its own on a bus of its own. KWin grants its fake
# input and its screenshots only to programs a desktop file names, so the
# benchmark writes one for each of its programs.
kde=$(mktemp -d /tmp/tavilo-kde-bench-XXXXXX)
chmod 755 "$kde"
mkdir -p "$kde/bin" "$kde/share/applications"
mkdir -m 700 "$kde/run"
[ ${#as_user[@]} -gt 0 ] && chown "$user" "$kde" "$kde/run"
cp /usr/bin/kwin_wayland "$kde/bin/kwin_wayland"
for program in "$build/tavilo" "$build/bench/kde_move_loop" "$build/tests/wayland/kde_look_check"; do
  printf '[Desktop Entry]\nType=Application\nName=bench\nNoDisplay=true\nExec=%s\n%s\n%s\n' \
    "$(realpath "$program")" 'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input' \
    'X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2' \
    >"$kde/share/applications/bench.$(basename "$program").desktop"
done
chmod -R a+rX "$kde/bin" "$kde/share"
{
  echo "echo \"\$DBUS_SESSION_BUS_ADDRESS\" > $kde/bus"
  echo "kbuildsycoca5 >/dev/null 2>&1"
  echo "$kde/bin/kwin_wayland --virtual --socket kwin-bench --width 1024 --height 768 --no-lockscreen &"
  echo "echo \$! > $kde/kwin.pid"
  echo "wait"
} >"$kde/session.sh"
kde_environment=(env -u DISPLAY HOME="$kde" XDG_RUNTIME_DIR="$kde/run" WAYLAND_DISPLAY=kwin-bench
  XDG_CURRENT_DESKTOP=KDE XDG_DATA_DIRS="$kde/share:/usr/share")
"${as_user[@]}" "${kde_environment[@]}" dbus-run-session -- sh "$kde/session.sh" \
  >"$kde/session.log" 2>&1 &
stop_kwin() {
  [ -s "$kde/kwin.pid" ] && kill "$(cat "$kde/kwin.pid")" 2>/dev/null
  sleep 0.5
  rm -rf "$kde"
}
trap 'stop_sway; stop_kwin' EXIT
for _ in $(seq 200); do [ -S "$kde/run/kwin-bench" ] && [ -s "$kde/bus" ] && break; sleep 0.05; done
sleep 1
kde_environment+=(DBUS_SESSION_BUS_ADDRESS="$(cat "$kde/bus")")
as_kde() { "${as_user[@]}" "${kde_environment[@]}" "$@"; }
cp "$work/one.txt" "$work/moves.txt" "$kde/"
chmod 644 "$kde"/*.txt
loop=()
play=()
one=()
for _ in $(seq "$rounds"); do
  start=$(date +%s%N)
  as_kde "$build/tavilo" play "$kde/one.txt" 2>/dev/null
  one+=("$(( ($(date +%s%N) - start) / 100000 ))")
  loop+=("$(as_kde "$build/bench/kde_move_loop" "$moves")")
  start=$(date +%s%N)
  as_kde "$build/tavilo" play "$kde/moves.txt" 2>/dev/null
  play+=("$(( ($(date +%s%N) - start) / 100000 ))")
done
loop_ms=$(median "${loop[@]}")
play_ms=$(awk -v t="$(median "${play[@]}")" 'BEGIN { printf "%.1f", t / 10 }')
one_ms=$(awk -v t="$(median "${one[@]}")" 'BEGIN { printf "%.1f", t / 10 }')
# A look of the bare desktop at a click, played where it is: the same clicks
# without looks, with the first only, with both.
look=$(as_kde "$build/tests/wayland/kde_look_check" look 484 364 32 32 || true)
printf 'LCLICK:500:380\r\n' >"$kde/blind.txt"
printf '%s\r\nLCLICK:500:380\r\n' "$look" >"$kde/look.txt"
cat "$kde/blind.txt" "$kde/blind.txt" >"$kde/none.txt"
cat "$kde/look.txt" "$kde/blind.txt" >"$kde/first.txt"
cat "$kde/look.txt" "$kde/look.txt" >"$kde/two.txt"
chmod 644 "$kde"/*.txt
declare -A times
for _ in $(seq "$rounds"); do
  for file in none first two; do
    start=$(date +%s%N)
    as_kde "$build/tavilo" play "$kde/$file.txt" >/dev/null 2>&1
    times[$file]+=" $(( ($(date +%s%N) - start) / 100000 ))"
  done
done
# shellcheck disable=SC2086 # each list holds numbers only
first=$(awk -v a="$(median ${times[first]})" -v b="$(median ${times[none]})" \
  'BEGIN { printf "%.1f", (a - b) / 10 }')
# shellcheck disable=SC2086
later=$(awk -v a="$(median ${times[two]})" -v b="$(median ${times[first]})" \
  'BEGIN { printf "%.1f", (a - b) / 10 }')
awk -v n="$moves" -v loop="$loop_ms" -v play="$play_ms" -v one="$one_ms" -v first="$first" \
  -v later="$later" -v looked="${look:0:5}" 'BEGIN {
  ratio = loop / (play - one)
  printf "| kde: %d MOVE lines through KWin'"'"'s fake input, one client at its most (sends only) | %.0f ms (%.0f moves/s) | | |\n", n, loop, n / loop * 1000
  printf "| kde: the same lines by tavilo play (the whole command) | %.0f ms | | |\n", play
  printf "| kde: tavilo play of one MOVE line (start, connection, keymap, end) | %.0f ms | | |\n", one
  printf "| kde: tavilo play beside that client | %.2f of its rate | at least 0.85 | %s |\n", ratio, (ratio >= 0.85 ? "met" : "**missed**")
  if (looked != "LOOK:") { print "| kde: a look found at its place | no look read | at most 25 ms | **missed** |"; exit }
  printf "| kde: the first LOOK line of a run found at its place (a playback with it, less without) | %.1f ms | | |\n", first
  printf "| kde: each later LOOK line found at its place | %.1f ms | at most 25 ms | %s |\n", later, (later <= 25 ? "met" : "**missed**")
}'

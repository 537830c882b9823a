#!/usr/bin/env bash
# What Tavilo costs on GNOME, in headless gnome-shells of the benchmark's
# own (as tests/wayland/gnome_shell_session.h starts them): the shell idle
# without Tavilo's extension and with it (nothing begun), an idle `tavilo
# record` with the pointer still (the shell and tavilo together), and a LOOK
# line found at its place (a playback with it, less the same without).
# CPU is the scheduler's own count (schedstat) of all threads. Prints rows
# of the benchmark table; skipped where gnome-shell is missing. Run by
# tools/bench.sh; usage: tools/gnome-bench.sh BUILD_FOLDER [SECONDS] [ROUNDS]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-20}
rounds=${3:-5}
command -v gnome-shell >/dev/null || exit 0

work=$(mktemp -d /tmp/tavilo-gnome-bench-XXXXXX)
chmod 755 "$work"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=$("$(dirname "$0")/test-user.sh")
  as_user=(runuser -u "$user" --)
fi
share=$work/share
mkdir -p "$share/gnome-shell/modes" "$share/gnome-shell/extensions"
cp -r "$build/shell-extension/43/tavilo@tavilo.org" "$share/gnome-shell/extensions/"
echo '{"parentMode": "user", "hasOverview": false, "enabledExtensions": ["tavilo@tavilo.org"]}' \
  >"$share/gnome-shell/modes/tavilo.json"
echo '{"parentMode": "user", "hasOverview": false, "enabledExtensions": []}' \
  >"$share/gnome-shell/modes/bare.json"
[ ${#as_user[@]} -gt 0 ] && chown -R "$user" "$work"

shell_pid=
runner=
run=
# Starts a shell in session mode $1, with a fresh runtime folder.
start_shell() {
  run=$work/run-$1
  mkdir -m 700 "$run"
  [ ${#as_user[@]} -gt 0 ] && chown "$user" "$run"
  rm -f "$work/bus" "$work"/*.pid
  cat >"$work/shell.sh" <<SHELL
echo "\$DBUS_SESSION_BUS_ADDRESS" > $work/bus
export XDG_DATA_DIRS=$share:/usr/share GSETTINGS_BACKEND=memory HOME=$work XDG_RUNTIME_DIR=$run
pipewire & echo \$! > $work/pipewire.pid
wireplumber & echo \$! > $work/wireplumber.pid
gnome-shell --headless --wayland --no-x11 --wayland-display wayland-0 \
  --virtual-monitor 1024x768 --mode=$1 &
echo \$! > $work/shell.pid
wait
SHELL
  echo "DBUS_SYSTEM_BUS_ADDRESS=\$DBUS_SESSION_BUS_ADDRESS exec dbus-run-session -- sh $work/shell.sh" \
    >"$work/outer.sh"
  "${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY dbus-run-session -- sh "$work/outer.sh" \
    >"$work/shell-$1.log" 2>&1 &
  runner=$!
  for _ in $(seq 150); do [ -s "$work/shell.pid" ] && [ -S "$run/wayland-0" ] && break; sleep 0.2; done
  shell_pid=$(cat "$work/shell.pid")
  sleep 15  # the shell's start settles
}
# The shell, then PipeWire; the session's runners then end their buses.
stop_shell() {
  local pid
  for pid in "$shell_pid" "$(cat "$work/wireplumber.pid" 2>/dev/null)" \
    "$(cat "$work/pipewire.pid" 2>/dev/null)"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  [ -n "$runner" ] && wait "$runner" 2>/dev/null || true
  shell_pid=
  runner=
}
trap 'stop_shell; rm -rf "$work"' EXIT
as_client() {
  "${as_user[@]}" env -u DISPLAY HOME="$work" XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=wayland-0 \
    XDG_CURRENT_DESKTOP=GNOME DBUS_SESSION_BUS_ADDRESS="$(cat "$work/bus")" "$@"
}
# CPU seconds of all threads of the processes given.
cpu() {
  local pid total=0
  for pid in "$@"; do
    total=$(cat /proc/"$pid"/task/*/schedstat 2>/dev/null |
      awk -v t="$total" '{ t += $1 / 1e9 } END { printf "%.6f", t }')
  done
  echo "$total"
}
# Percent of one core the processes used over $seconds.
idle_percent() {
  local before after
  before=$(cpu "$@")
  sleep "$seconds"
  after=$(cpu "$@")
  awk -v a="$after" -v b="$before" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * (a - b) / s }'
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The median of three such spans: an idle shell's own cost wanders by some
# tenths of a percent.
idle_median() {
  local spans=()
  for _ in 1 2 3; do spans+=("$(idle_percent "$@")"); done
  median "${spans[@]}"
}

start_shell bare
bare=$(idle_median "$shell_pid")
stop_shell

start_shell tavilo
with=$(idle_median "$shell_pid")
# A recording with the pointer still.
as_client sh -c "echo \$\$ > $work/record.pid; exec $build/tavilo record $work/still.txt" \
  >/dev/null 2>&1 &
for _ in $(seq 50); do [ -s "$work/record.pid" ] && break; sleep 0.1; done
sleep 3
record_pid=$(cat "$work/record.pid")
shell_before=$(cpu "$shell_pid")
record_before=$(cpu "$record_pid")
sleep "$seconds"
shell_cpu=$(awk -v a="$(cpu "$shell_pid")" -v b="$shell_before" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * (a - b) / s }')
record_cpu=$(awk -v a="$(cpu "$record_pid")" -v b="$record_before" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * (a - b) / s }')
recording=$(awk -v a="$shell_cpu" -v b="$record_cpu" 'BEGIN { printf "%.3f", a + b }')
kill -INT "$(cat "$work/record.pid")"
sleep 1
# A look of the bare desktop, recorded at a click, then played where it is.
printf 'MOVE:500:380\r\nPAUSE:400\r\nLDOWN:500:380\r\nPAUSE:60\r\nLUP:500:380\r\nPAUSE:300\r\nKEYDOWN:F9\r\nPAUSE:40\r\nKEYUP:F9\r\n' \
  >"$work/hand.txt"
chmod 644 "$work/hand.txt"
as_client "$build/tavilo" record --looks "$work/look.txt" >/dev/null 2>&1 &
record_job=$!
sleep 1.5
as_client "$build/tavilo" play --stop-key F12 "$work/hand.txt" >/dev/null 2>&1
wait "$record_job" || true
first=
later=
if grep -q '^LOOK:' "$work/look.txt" 2>/dev/null; then
  # The same clicks twice: without looks, with the first only, with both.
  grep -v '^LOOK:' "$work/look.txt" >"$work/blind.txt"
  cat "$work/blind.txt" "$work/blind.txt" >"$work/none.txt"
  cat "$work/look.txt" "$work/blind.txt" >"$work/one.txt"
  cat "$work/look.txt" "$work/look.txt" >"$work/two.txt"
  chmod 644 "$work"/*.txt
  declare -A times
  for _ in $(seq "$rounds"); do
    for file in none one two; do
      start=$(date +%s%N)
      as_client "$build/tavilo" play "$work/$file.txt" >/dev/null 2>&1
      times[$file]+=" $(( ($(date +%s%N) - start) / 100000 ))"
    done
  done
  none=$(median ${times[none]})
  one=$(median ${times[one]})
  two=$(median ${times[two]})
  first=$(awk -v a="$one" -v b="$none" 'BEGIN { printf "%.1f", (a - b) / 10 }')
  later=$(awk -v a="$two" -v b="$one" 'BEGIN { printf "%.1f", (a - b) / 10 }')
fi
stop_shell

awk -v bare="$bare" -v with="$with" -v recording="$recording" -v shell_cpu="$shell_cpu" \
  -v record_cpu="$record_cpu" -v first="$first" -v later="$later" 'BEGIN {
  printf "| gnome: gnome-shell idle, without Tavilo'"'"'s extension: CPU of one core | %.3f %% | | |\n", bare
  more = with - bare
  printf "| gnome: the same shell with the extension, nothing begun | %.3f %% (%+.3f %%) | within 0.05 %% of a core | %s |\n", with, more, (more <= 0.05 ? "met" : "**missed**")
  printf "| gnome: idle tavilo record (pointer still): the shell and tavilo, CPU of one core | %.3f %% (the shell %.3f %%, tavilo %.3f %%) | at most 0.5 %% | %s |\n", recording, shell_cpu, record_cpu, (recording <= 0.5 ? "met" : "**missed**")
  if (first == "") print "| gnome: a LOOK line found at its place | not measured: no look was recorded | at most 25 ms | **missed** |"
  else {
    printf "| gnome: the first LOOK line of a run found at its place (PipeWire connected, the first frame awaited: a playback with it, less without) | %.1f ms | | |\n", first
    printf "| gnome: each later LOOK line found at its place | %.1f ms | at most 25 ms | %s |\n", later, (later <= 25 ? "met" : "**missed**")
  }
}'

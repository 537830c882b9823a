#!/usr/bin/env bash
# Makes docs/recording.svg, the picture in the README: a real recording,
# made by tavilo record --all under an Xvfb of its own while xdotool does a
# small task (moves, a click, a drag, scrolling, typing), drawn by tavilo
# show. The recording itself goes to docs/recording.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh test >/dev/null
. tools/own-xvfb.sh 960x540

# A hand's path: small steps 12 ms apart, played by tavilo itself (XTest
# moves, which a recording sees as a hand's; xdotool mousemove warps).
glide() {
  local x=$1 y=$2 to_x=$3 to_y=$4 steps=$5
  : > "$work/glide.txt"
  for i in $(seq 1 "$steps"); do
    printf 'MOVE:%d:%d\r\nPAUSE:2\r\n' $((x + (to_x - x) * i / steps)) \
      $((y + (to_y - y) * i / steps)) >> "$work/glide.txt"
  done
  "$root/build/tavilo" play "$work/glide.txt"
}
# A click held as long as a person holds one.
click() {
  xdotool mousedown "$1"
  sleep 0.06
  xdotool mouseup "$1"
}

xdotool mousemove 120 120
(cd "$work" && exec "$root/build/tavilo" record task.txt --all) &
tavilo=$!
sleep 0.6
glide 120 120 300 160 25
click 1
sleep 0.3
glide 300 160 330 260 12
xdotool mousedown 1
sleep 0.05
glide 330 260 620 300 30
xdotool mouseup 1
sleep 0.2
glide 620 300 700 380 12
xdotool click --repeat 3 --delay 40 5
sleep 1.3
glide 700 380 520 440 20
click 1
xdotool type --delay 60 "Hello, World!"
xdotool key Return
sleep 0.3
glide 520 440 820 120 30
sleep 0.3
kill -TERM "$tavilo"
wait "$tavilo" || true
tavilo=""

cp "$work/task.txt" docs/recording.txt
chmod 644 docs/recording.txt
build/tavilo show docs/recording.txt -o docs/recording.svg

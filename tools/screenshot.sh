#!/usr/bin/env bash
# Takes docs/screenshot.png: the running window under an Xvfb of its own,
# after loading a short recording.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh run
missing=()
for package in xvfb xdotool x11-apps imagemagick; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target tavilo >/dev/null

work=$(mktemp -d)
exec 3<> "$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 800x600x24 >/dev/null 2>&1 &
xvfb=$!
tavilo=""
cleanup() {
  [ -n "$tavilo" ] && kill "$tavilo" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

printf 'MOVE:100:200\r\nPAUSE:0\r\nMOVE:105:200\r\nPAUSE:10\r\nPAUSE:0\r\nLCLICK:105:200\r\nPAUSE:250\r\nMOVE:320:240\r\nPAUSE:0\r\nRCLICK:320:240\r\n' > "$work/events.txt"
(cd "$work" && exec "$root/build/tavilo") &
tavilo=$!
for _ in $(seq 100); do xdotool search --onlyvisible --name '^Tavilo$' >/dev/null 2>&1 && break; sleep 0.1; done
xdotool mousemove 43 224 click 1   # Load
sleep 0.3
xdotool mousemove 43 52 click 1    # Play
xdotool mousemove 300 500
sleep 0.5
xwd -root -silent | /usr/bin/convert xwd:- -crop 404x345+0+0 +repage "$root/docs/screenshot.png"
echo "wrote docs/screenshot.png"

#!/usr/bin/env bash
# Takes docs/screenshot.png: the running window under an Xvfb of its own,
# after loading a short recording.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh screenshot
. tools/own-xvfb.sh 800x600

printf 'MOVE:100:200\r\nPAUSE:0\r\nMOVE:105:200\r\nPAUSE:10\r\nPAUSE:0\r\nLCLICK:105:200\r\nPAUSE:250\r\nMOVE:320:240\r\nPAUSE:0\r\nRCLICK:320:240\r\n' > "$work/events.txt"
(cd "$work" && exec "$root/build/tavilo") &
tavilo=$!
for _ in $(seq 100); do xdotool search --onlyvisible --name '^Tavilo$' >/dev/null 2>&1 && break; sleep 0.1; done
# A control's centre, from the form's description in the source.
centre() {
  awk -v name="\"$1\"" -F', *' '$1 ~ name"$" { gsub(/[{]/, "", $1); print $4 + int($6 / 2), $5 + int($7 / 2) }' \
    src/ui/form1_description.h
}
xdotool mousemove $(centre btnLoad) click 1
sleep 0.3
xdotool mousemove $(centre Button2) click 1
xdotool mousemove 300 500
sleep 0.5
xwd -root -silent | /usr/bin/convert xwd:- -crop 404x345+0+0 +repage "$root/docs/screenshot.png"
echo "wrote docs/screenshot.png"

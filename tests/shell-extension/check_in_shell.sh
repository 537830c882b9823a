#!/usr/bin/env bash
# Loads the 43 form of Tavilo's extension into a headless gnome-shell of its
# own (enabled by a session mode, so no settings are touched) with wev open,
# asks it over the bus (shell_client.js), then has `tavilo play` follow a
# WINDOW line of wev recorded elsewhere and click into it. gnome-shell
# refuses root and wants a system bus for its logind proxy: it runs as a
# plain user the test makes, under an outer dbus-run-session that stands in
# for the system bus; PipeWire runs beside it for mutter's screen cast.
# Skipped (77) where gnome-shell or gjs is missing.
# Usage: check_in_shell.sh FORMS_FOLDER VERSION TAVILO
set -euo pipefail
forms=$1
version=$2
tavilo=$3
here=$(cd "$(dirname "$0")" && pwd)
command -v gnome-shell >/dev/null && command -v gjs >/dev/null || exit 77
work=$(mktemp -d /tmp/tavilo-shell-test-XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/share/gnome-shell/extensions" "$work/share/gnome-shell/modes" "$work/run"
cp -r "$forms/43/tavilo@tavilo.org" "$work/share/gnome-shell/extensions/"
echo '{"parentMode": "user", "enabledExtensions": ["tavilo@tavilo.org"]}' \
  >"$work/share/gnome-shell/modes/tavilo.json"
cp "$here/shell_client.js" "$work/"
cat >"$work/inner.sh" <<INNER
export XDG_DATA_DIRS=$work/share:/usr/share XDG_RUNTIME_DIR=$work/run GSETTINGS_BACKEND=memory
export HOME=$work XDG_CURRENT_DESKTOP=GNOME
pipewire >$work/pipewire.log 2>&1 &
pipewire=\$!
gnome-shell --headless --wayland --no-x11 --wayland-display tavilo-0 \
  --virtual-monitor 1024x768 --mode=tavilo >$work/shell.log 2>&1 &
shell=\$!
status=1
for _ in \$(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.tavilo.Shell 2>/dev/null | grep -q true && break
  sleep 0.2
done
WAYLAND_DISPLAY=tavilo-0 stdbuf -oL wev >$work/wev.log 2>&1 &
wev=\$!
sleep 1.5
if gjs $work/shell_client.js $version $work/window.txt; then
  WAYLAND_DISPLAY=tavilo-0 $tavilo play --desktop gnome $work/window.txt >$work/play.log 2>&1 &&
    status=0
  cat $work/play.log
fi
sleep 0.5
kill \$wev \$shell 2>/dev/null
wait \$shell 2>/dev/null
kill \$pipewire 2>/dev/null
exit \$status
INNER
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=$("$here/../../tools/test-user.sh")
  chown -R "$user" "$work"
  as_user=(runuser -u "$user" --)
fi
status=0
timeout 120 "${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY dbus-run-session -- \
  sh -c 'DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS dbus-run-session -- sh '"$work/inner.sh" \
  >"$work/outer.log" 2>&1 || status=$?
grep -E 'FAIL|answers in gnome-shell|tavilo:' "$work/outer.log" || true
if [ "$status" -ne 0 ]; then
  grep -iE 'tavilo|JS ERROR' "$work/shell.log" | head -20 >&2 || true
  exit "$status"
fi
# The click landed 5,5 into wev, wherever the shell put it.
events=$(grep -E 'x, y: 5\.0+, 5\.0+|button: 272 \(left\), state: 1 \(pressed\)' "$work/wev.log" || true)
grep -qE 'x, y: 5\.0+, 5\.0+' <<< "$events" || { echo "FAIL: no move 5,5 into wev" >&2; tail -c 1500 "$work/wev.log" >&2; exit 1; }
grep -q 'state: 1 (pressed)' <<< "$events" || { echo "FAIL: no click into wev" >&2; exit 1; }
echo "tavilo followed wev's window and clicked into it"

#!/usr/bin/env bash
# Loads the 43 form of Tavilo's extension into a headless gnome-shell of its
# own (enabled by a session mode, so no settings are touched) with wev open,
# and asks it over the bus (shell_client.js). gnome-shell refuses root and
# wants a system bus for its logind proxy: it runs as a plain user the test
# makes, under an outer dbus-run-session that stands in for the system bus.
# Skipped (77) where gnome-shell or gjs is missing.
# Usage: check_in_shell.sh FORMS_FOLDER VERSION
set -euo pipefail
forms=$1
version=$2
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
export HOME=$work
gnome-shell --headless --wayland --no-x11 --wayland-display tavilo-0 \
  --virtual-monitor 1024x768 --mode=tavilo >$work/shell.log 2>&1 &
shell=\$!
status=1
for _ in \$(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.tavilo.Shell 2>/dev/null | grep -q true && break
  sleep 0.2
done
WAYLAND_DISPLAY=tavilo-0 wev >/dev/null 2>&1 &
wev=\$!
sleep 1.5
gjs $work/shell_client.js $version && status=0
kill \$wev \$shell 2>/dev/null
wait \$shell 2>/dev/null
exit \$status
INNER
user=tavilo-wayland-test
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  id "$user" >/dev/null 2>&1 || useradd -M -s /bin/sh "$user"
  chown -R "$user" "$work"
  as_user=(runuser -u "$user" --)
fi
status=0
timeout 120 "${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY dbus-run-session -- \
  sh -c 'DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS dbus-run-session -- sh '"$work/inner.sh" \
  >"$work/outer.log" 2>&1 || status=$?
grep -E 'FAIL|answers in gnome-shell' "$work/outer.log" || true
if [ "$status" -ne 0 ]; then
  grep -iE 'tavilo|JS ERROR' "$work/shell.log" | head -20 >&2 || true
fi
exit "$status"

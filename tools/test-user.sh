#!/usr/bin/env bash
# Prints the name of the plain user the Wayland tests and benchmarks run
# their compositors as (compositors refuse root), making it first when run
# as root. Test programs run side by side: useradd run by several of them at
# once loses users (one writes /etc/passwd over another's new line, and a
# session's folders end up owned by a uid that is gone), so the check and
# the making happen under one lock.
# Usage: user=$(tools/test-user.sh)
set -euo pipefail
user=tavilo-wayland-test
if [ "$(id -u)" -eq 0 ]; then
  exec 9>/tmp/tavilo-test-user.lock
  flock 9
  id "$user" >/dev/null 2>&1 || useradd -M -s /bin/sh "$user" >&2
fi
echo "$user"

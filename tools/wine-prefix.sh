#!/usr/bin/env bash
# Creates and boots the Wine prefix the Windows tests run in, once. Its output
# goes nowhere and it waits for the Wine server to end, so nothing stays
# behind holding the caller's pipes.
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
  /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 </dev/null
fi
/usr/lib/wine/wineserver -w >/dev/null 2>&1 </dev/null
test -f "$prefix/system.reg"

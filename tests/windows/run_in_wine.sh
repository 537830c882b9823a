#!/usr/bin/env bash
# Runs a Windows test program under wine64 and passes on its exit code, then
# ends the Wine server. Its
# output goes through a file, so no Wine server started here keeps the test
# runner's pipes open.
set -uo pipefail
log=$(mktemp)
cd "$(dirname "$1")"
/usr/lib/wine/wine64 "$1" >"$log" 2>&1 </dev/null
status=$?
# Wine's desktop processes stay with the server; a later GUI test must not
# find them bound to no display.
/usr/lib/wine/wineserver -k >/dev/null 2>&1 </dev/null
cat "$log"
rm -f "$log"
exit $status

#!/usr/bin/env bash
# Static check of the shipped 32-bit programs: a PE32 executable for the GUI
# (or, with "console", the console) subsystem with its manifest (asInvoker,
# common controls 6) and its icon as resources, importing only DLLs every
# Windows has. Usage: check_win32_exe.sh EXE [console]
set -uo pipefail
exe=$1
kind=${2:-gui}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

headers=$(i686-w64-mingw32-objdump -p "$exe") || { echo "FAIL: not a PE file: $exe"; exit 1; }

grep -qE '^Magic[[:space:]]+010b[[:space:]]+\(PE32\)' <<<"$headers" || fail "not PE32"
# Captured first: under pipefail a grep -q that stops at its match would
# fail the pipe by objdump's SIGPIPE.
file_headers=$(i686-w64-mingw32-objdump -f "$exe")
grep -qE '^Magic[[:space:]]+010b' <<<"$headers" && grep -q 'i386' <<<"$file_headers" ||
  fail "not for i386"
if [ "$kind" = console ]; then
  grep -qE '^Subsystem[[:space:]]+00000003' <<<"$headers" || fail "not the Windows console subsystem"
else
  grep -qE '^Subsystem[[:space:]]+00000002' <<<"$headers" || fail "not the Windows GUI subsystem"
fi

# The resource table: a group icon (type 14) named MAINICON and a manifest
# (type 24) with id 1.
resources=$(sed -n '/The .rsrc Resource Directory section/,/String table/p' <<<"$headers")
awk '/^0[0-9a-f]+   Entry: ID: 0x00000e/ {group = 1; next}
     /^0[0-9a-f]+   Entry:/ {group = 0}
     group && /name: .*MAINICON/ {found = 1}
     END {exit !found}' <<<"$resources" || fail "no group icon MAINICON"
awk '/^0[0-9a-f]+   Entry: ID: 0x000018/ {manifest = 1; next}
     /^0[0-9a-f]+   Entry:/ {manifest = 0}
     manifest && /Entry: ID: 0x000001,/ {found = 1}
     END {exit !found}' <<<"$resources" || fail "no manifest resource with id 1"
text=$(strings "$exe")
grep -q 'level="asInvoker"' <<<"$text" || fail "the manifest does not ask for asInvoker"
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$text" ||
  fail "the manifest does not ask for common controls 6"

system_dlls='^(kernel32|user32|gdi32|shell32|comctl32|winmm|msvcrt|advapi32)\.dll$'
dlls=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers")
[ -n "$dlls" ] || fail "no imports found"
for dll in $dlls; do
  grep -qE "$system_dlls" <<<"$dll" || fail "imports $dll, which is not a system DLL"
done

# The console program's record --relative reads the mouse's raw input.
if [ "$kind" = console ]; then
  for function in RegisterRawInputDevices GetRawInputData; do
    grep -qE "[[:space:]]$function\$" <<<"$headers" || fail "does not import $function"
  done
fi

[ "$failures" -eq 0 ] || exit 1
echo "$exe: PE32 $kind, $(stat -c %s "$exe") bytes, imports: $(echo $dlls)"

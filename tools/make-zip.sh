#!/usr/bin/env bash
# Writes the Windows zip: the shipped Tavilo.exe, the console program
# tavilo.com beside it, and a short README.txt with CR LF line ends.
# Usage: tools/make-zip.sh TAVILO_EXE OUTPUT_ZIP
set -euo pipefail
exe=$(realpath "$1")
output=$(realpath -m "$2")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/Tavilo.exe"
cp "$(dirname "$exe")/tavilo.com" "$work/tavilo.com"
sed 's/$/\r/' "$source_dir/packaging/README-windows.txt" > "$work/README.txt"
rm -f "$output"
(cd "$work" && zip -q -X "$output" Tavilo.exe tavilo.com README.txt)

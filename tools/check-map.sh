#!/usr/bin/env bash
# Checks that every file docs/ARCHITECTURE.md names in its "To add" section
# exists, so that the map a newcomer follows stays true. Names with NAME in
# them are patterns, shown by an example beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=0
while IFS= read -r path; do
  case $path in *NAME*) continue ;; esac
  if [ ! -e "$path" ]; then
    echo "docs/ARCHITECTURE.md names $path, which does not exist" >&2
    missing=1
  fi
done < <(sed -n '/^## To add/,$p' docs/ARCHITECTURE.md | grep -o '`[^`]*`' | tr -d '`' |
  grep -E '^(src|tests|docs|tools)/|^README\.md$' | sed 's/[.,;:]$//')
exit "$missing"

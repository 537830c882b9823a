#!/usr/bin/env bash
# Checks that the folders of src/ depend downward only:
#   base <- script, input <- recorder, player, picture <- host <- ui <- ui/qt, ui/win32, ui/cli
# (script, the line format, and input, the desktops, stand side by side, as do
# recorder, player and picture; the command line takes nothing of
# the window's host; a program's main, main_*.cpp, may also start the command
# line). Prints each include that breaks the order; fails if any.
set -euo pipefail
cd "$(dirname "$0")/../src"

allowed_for() {
  case "$1" in
    base) echo "base" ;;
    script) echo "base script" ;;
    input) echo "base input" ;;
    recorder) echo "base script input recorder" ;;
    player) echo "base script input player" ;;
    picture) echo "base script input picture" ;;
    host) echo "base script input recorder player host" ;;
    ui) echo "base script input recorder player host ui" ;;
    ui/qt) echo "base script input recorder player host ui ui/qt" ;;
    ui/win32) echo "base script input recorder player host ui ui/win32" ;;
    ui/cli) echo "base script input recorder player picture ui ui/cli" ;;
    *) echo "?" ;;
  esac
}

# The layer of a file or an included path: its first folder, or ui/ and the
# frontend folder below it.
layer_of() {
  case "$1" in
    ui/qt/* | ui/win32/* | ui/cli/*) echo "${1%%/*}/$(echo "$1" | cut -d/ -f2)" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

broken=0
while IFS= read -r file; do
  layer=$(layer_of "$file")
  allowed=" $(allowed_for "$layer") "
  case "$file" in ui/*/main_*.cpp) allowed+="ui/cli " ;; esac
  while IFS= read -r included; do
    target=$(layer_of "$included")
    [ -z "$target" ] && continue
    if [[ "$allowed" != *" $target "* ]]; then
      echo "src/$file includes \"$included\" ($layer may not use $target)" >&2
      broken=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit "$broken"

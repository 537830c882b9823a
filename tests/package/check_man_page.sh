#!/usr/bin/env bash
# The man page as the build writes it: it renders without a warning, holds
# the sections a reader looks for, and lists each command's options as the
# program's own help does. Usage: check_man_page.sh PAGE TAVILO
set -euo pipefail
page=$1
tavilo=$2
fail() { echo "man page: $*" >&2; exit 1; }

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "warnings: $warnings"
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS "FILE FORMAT" "EXIT STATUS" FILES \
  EXAMPLES "SEE ALSO"; do
  grep -qx "$section" <<<"$text" || fail "no $section"
done
grep -q "WINDOW:NONE" <<<"$text" || fail "FILE FORMAT without WINDOW lines"
grep -q "LOOK:" <<<"$text" || fail "FILE FORMAT without LOOK lines"
# Each option of each command's help, with its value's name.
for command in play record show bind; do
  grep -qx "   $command" <<<"$text" || fail "no options of $command"
  while read -r option; do
    grep -qF -- "$option" <<<"$text" || fail "$command's '$option' is missing"
  done < <("$tavilo" "$command" --help | sed -n 's/^  \(--[a-z-]*\( [A-Z]*\)\?\) .*/\1/p')
done
echo "man page: ok"

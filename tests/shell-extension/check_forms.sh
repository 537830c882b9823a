#!/usr/bin/env bash
# Checks both forms of the GNOME Shell extension as the build makes them:
# each parses (the 45 form as an ES module, from an .mjs copy), each has its
# metadata with the extension's uuid and the shells it is for, and each says
# the program's version. Usage: check_forms.sh FORMS_FOLDER VERSION
set -euo pipefail
forms=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for form in 43 45; do
  folder="$forms/$form/tavilo@tavilo.org"
  [ -f "$folder/extension.js" ] && [ -f "$folder/metadata.json" ] || fail "form $form is missing"
  metadata=$(node -e '
    const m = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    console.log(m.uuid + " " + m["shell-version"].join(",") + " " + m["version-name"]);' \
    "$folder/metadata.json")
  case $form in
    43) expected="tavilo@tavilo.org 43,44 $version" ;;
    45) expected="tavilo@tavilo.org 45,46,47,48 $version" ;;
  esac
  [ "$metadata" = "$expected" ] || fail "form $form's metadata says '$metadata'"
  code=$(cat "$folder/extension.js")
  grep -q "const SERVICE_VERSION = '$version';" <<< "$code" || fail "form $form's version"
  if grep -q '@[A-Z_]*@' <<< "$code"; then fail "form $form holds an unmade @VARIABLE@"; fi
done

# GNOME 43-44 read a script that defines init(); 45 and later import a module
# whose default export is the extension.
node --check "$forms/43/tavilo@tavilo.org/extension.js"
code43=$(cat "$forms/43/tavilo@tavilo.org/extension.js")
grep -q '^function init()' <<< "$code43" || fail "the 43 form has no init()"
if grep -qE '^(import|export) ' <<< "$code43"; then fail "the 43 form is a module"; fi
cp "$forms/45/tavilo@tavilo.org/extension.js" "$work/extension.mjs"
node --check "$work/extension.mjs"
code45=$(cat "$work/extension.mjs")
grep -q '^export default class' <<< "$code45" || fail "the 45 form exports no extension"
if grep -q 'imports\.' <<< "$code45"; then fail "the 45 form uses the old imports"; fi
echo "both forms of the extension check out"

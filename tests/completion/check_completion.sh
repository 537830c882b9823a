#!/usr/bin/env bash
# Loads the completion of each shell that `tavilo --completion SHELL` writes
# into that shell, and checks what it offers: the commands, an option, the
# key names of --stop-key, the recordings, and bind's KEY=FILE.
# Usage: check_completion.sh TAVILO
set -euo pipefail
tavilo=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scripts=$work/scripts
mkdir "$scripts" "$work/desk"
cd "$work/desk"
touch task.txt notes.log
mkdir folder
failed=0
expect() {  # NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "$1: expected [$2], got [$3]" >&2
    failed=1
  fi
}
offers() {  # NAME PATTERN ACTUAL
  case $3 in
    $2) ;;
    *) echo "$1: [$3] does not match [$2]" >&2; failed=1 ;;
  esac
}

"$tavilo" --completion bash > "$scripts/tavilo.bash"
"$tavilo" --completion zsh > "$scripts/_tavilo"
"$tavilo" --completion fish > "$scripts/tavilo.fish"
if "$tavilo" --completion tcsh >/dev/null 2>&1; then
  echo "a shell without completion is not refused" >&2
  failed=1
fi

# bash: the completion function with the words typed so far.
bash_offers() {
  bash -c 'source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tavilo
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' "$scripts/tavilo.bash" "$@"
}
expect "bash: commands" "play " "$(bash_offers tavilo pl)"
expect "bash: options" "--stop-key " "$(bash_offers tavilo play --stop)"
expect "bash: key names" "F1 F10 F11 F12 F13 F14 F15 F16 F17 F18 F19 " \
  "$(bash_offers tavilo play --stop-key F1)"
expect "bash: recordings" "folder task.txt " "$(bash_offers tavilo info '')"
expect "bash: desktops" "windows wlroots " "$(bash_offers tavilo play --desktop w)"
expect "bash: a picture's file" "folder notes.log task.txt " "$(bash_offers tavilo show -o '')"
expect "bash: a bound key" "F7= " "$(bash_offers tavilo bind F7)"
expect "bash: its recording" "F7=task.txt " "$(bash_offers tavilo bind F7=t)"

# fish: its own completion of a command line.
fish_offers() {
  fish -c 'source $argv[1]; complete -C $argv[2]' "$scripts/tavilo.fish" "$1" |
    cut -f1 | sort | tr '\n' ' '
}
expect "fish: commands" "play " "$(fish_offers 'tavilo pl')"
expect "fish: options" "--drags " "$(fish_offers 'tavilo record --dr')"
expect "fish: key names" "F9 " "$(fish_offers 'tavilo record --stop-key F9')"
expect "fish: a bound key" "F7= " "$(fish_offers 'tavilo bind F7')"
expect "fish: its recording" "F7=task.txt " "$(fish_offers 'tavilo bind F7=t')"

# zsh: the completion system's functions stand in for themselves and say
# what they were given; the function runs as zsh would run it.
zsh_offers() {
  zsh -f -c '
    _describe() { print -r -- "describe ${(j: :)${(P)${@[-1]}}}" }
    _arguments() { print -r -- "arguments $*" }
    compset() { return 1 }
    compadd() { print -r -- "compadd $*" }
    script=$1; shift
    words=("$@"); CURRENT=$#
    source $script
    [[ $words[1] == bind ]] && _tavilo_binding' zsh "$scripts/_tavilo" "$@"
}
offers "zsh: commands" "*describe play:Play a recording record:*" "$(zsh_offers tavilo pl)"
offers "zsh: key names" "*--stop-key\[the key that stops the playback\]:key:(a b c*F24*" \
  "$(zsh_offers tavilo play --stop-key '')"
offers "zsh: recordings" '*:recording:_files -g "\*.(txt|TXT)(-.)"*' "$(zsh_offers tavilo info '')"
offers "zsh: bind's keys" "*compadd -S = -- a b c*" "$(zsh_offers tavilo bind F7)"
zsh -n "$scripts/_tavilo" || failed=1

exit "$failed"

# Sourced by the tools that drive the program on a display of their own:
# builds the program, makes a work folder ($work) and starts an Xvfb of the
# given size on a free display ($DISPLAY). At exit it stops the program
# whose pid is in $tavilo, if any, and the Xvfb, and removes the folder.
# Usage: . tools/own-xvfb.sh WIDTHxHEIGHT
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target tavilo >/dev/null

work=$(mktemp -d)
exec 3<> "$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$1x24" >/dev/null 2>&1 &
xvfb=$!
tavilo=""
cleanup() {
  [ -n "$tavilo" ] && kill "$tavilo" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

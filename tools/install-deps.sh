#!/usr/bin/env bash
# Installs what building and testing Tavilo needs on Debian/Ubuntu, only the
# packages that are missing. Usage: tools/install-deps.sh [run|test]
set -euo pipefail

what=${1:-test}
packages=(cmake g++ make pkg-config libx11-dev libxi-dev libxtst-dev qt6-base-dev libgl-dev
  qt6-qpa-plugins fonts-wine)
if [ "$what" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

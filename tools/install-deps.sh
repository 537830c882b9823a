#!/usr/bin/env bash
# Installs what building and testing Tavilo needs on Debian/Ubuntu, only the
# packages that are missing. Usage: tools/install-deps.sh [run|test|bench|package|screenshot]
set -euo pipefail

what=${1:-test}
# The benchmarks need what the tests need (a window manager among them).
bench=false
if [ "$what" = bench ]; then
  what=test
  bench=true
fi
packages=(cmake g++ make pkg-config libx11-dev libxi-dev libxtst-dev libx11-xcb-dev
  libxcb-xtest0-dev qt6-base-dev libgl-dev
  qt6-qpa-plugins fonts-wine libcli11-dev libxkbcommon-dev libwayland-dev wayland-protocols
  nlohmann-json3-dev libsystemd-dev libpipewire-0.3-dev zlib1g-dev plasma-wayland-protocols)
if [ "$what" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils
    x11-xserver-utils librsvg2-bin netpbm libxml2-utils openbox zenity zsh fish
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 clang clang-format
    sway wev mutter pipewire wireplumber dbus-daemon dbus-bin man-db nodejs gnome-shell gjs
    kwin-wayland libkf5service-bin)
fi
if [ "$what" = test ] || [ "$what" = package ]; then
  packages+=(g++-mingw-w64-i686-posix libz-mingw-w64-dev dpkg-dev fakeroot file zip unzip lintian desktop-file-utils
    appstream)
fi
if [ "$what" = screenshot ]; then
  packages+=(xvfb xdotool x11-apps imagemagick)
fi

install_missing() {
  local missing=()
  for package in "$@"; do
    # Captured, not piped: under pipefail a grep -q that stops early fails the pipe.
    local status
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != *"ok installed"* ]]; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

install_missing "${packages[@]}"
if [ "$what" = test ]; then
  # The sanitizer and libFuzzer runtimes of the installed clang.
  clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p')
  install_missing "libclang-rt-$clang_major-dev"
fi

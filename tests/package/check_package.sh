#!/usr/bin/env bash
# Builds the Debian package from a build folder and the Windows zip from the
# shipped exe, in a folder of its own, and checks them the way a distribution
# would. Usage: check_package.sh BUILD_DIR TAVILO_EXE SOURCE_DIR
set -euo pipefail
build=$1
exe=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >/dev/null
deb=$(ls "$work"/cpack/tavilo_*_amd64.deb)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(basename "$deb")" = "tavilo_${version}_amd64.deb" ] || fail "package name $(basename "$deb")"

echo "lintian:"
status=0
lintian --fail-on error,warning "$deb" > "$work/lintian" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' > "$work/files"
for file in /usr/bin/tavilo /usr/libexec/tavilo/tavilo-window /usr/share/applications/org.tavilo.Tavilo.desktop \
    /usr/share/metainfo/org.tavilo.Tavilo.metainfo.xml /usr/share/man/man1/tavilo.1.gz \
    /usr/share/doc/tavilo/copyright /usr/share/doc/tavilo/changelog.gz \
    /usr/share/bash-completion/completions/tavilo /usr/share/zsh/vendor-completions/_tavilo \
    /usr/share/fish/vendor_completions.d/tavilo.fish \
    /usr/share/gnome-shell/extensions/tavilo@tavilo.org/extension.js \
    /usr/share/gnome-shell/extensions/tavilo@tavilo.org/metadata.json \
    /usr/share/applications/org.tavilo.Tavilo.Command.desktop \
    /usr/share/applications/org.tavilo.Tavilo.Window.desktop; do
  grep -qx "$file" "$work/files" || fail "the package lacks $file"
done
for size in 16 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/org.tavilo.Tavilo.png" "$work/files" ||
    fail "the package lacks the ${size} pixel icon"
done
# Each check greps captured output: under pipefail, a grep -q that stops at
# its match would fail the pipe by the writer's SIGPIPE.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<< "$depends" || fail "no dependency on Qt 6 Widgets"
grep -q 'libxtst6' <<< "$depends" || fail "no dependency on XTest"

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/org.tavilo.Tavilo.desktop"
# KWin grants its interfaces to the programs these name by their installed
# paths: the package's, not its staging folder's.
for entry in Command:/usr/bin/tavilo Window:/usr/libexec/tavilo/tavilo-window; do
  file="$work/root/usr/share/applications/org.tavilo.Tavilo.${entry%%:*}.desktop"
  desktop-file-validate "$file"
  grep -qx "Exec=${entry#*:}" "$file" || fail "$file does not name ${entry#*:}"
  grep -qx 'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input' "$file" ||
    fail "$file grants no fake input"
done
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.tavilo.Tavilo.metainfo.xml"
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/org.tavilo.Tavilo.metainfo.xml" ||
  fail "the AppStream data lacks the release $version"
[ "$("$work/root/usr/bin/tavilo" --version | head -n 1)" = "$version" ] || fail "tavilo --version"
# Each desktop --version names is a module of the package, which the
# installed program finds and opens.
desktops=$("$work/root/usr/bin/tavilo" --version | sed -n 's/^desktops: //p' | tr -d ,)
for name in $desktops; do
  grep -qx "/usr/libexec/tavilo/tavilo-desktop-$name.so" "$work/files" ||
    fail "the package lacks the $name desktop"
done
echo "MOVE:1:1" > "$work/move.txt"
said=$(env -i "$work/root/usr/bin/tavilo" play "$work/move.txt" 2>&1 || true)
grep -q 'cannot open the X11 display' <<< "$said" || fail "the installed tavilo opens no desktop: $said"
# The command line is free of Qt; the window program it starts is not.
cli_libraries=$(ldd "$work/root/usr/bin/tavilo")
if grep -q libQt <<< "$cli_libraries"; then fail "tavilo loads Qt"; fi
window_libraries=$(ldd "$work/root/usr/libexec/tavilo/tavilo-window")
grep -q libQt6Widgets <<< "$window_libraries" || fail "no Qt window"
man_page=$(zcat "$work/root/usr/share/man/man1/tavilo.1.gz")
grep -q '^\.SH EXIT STATUS' <<< "$man_page" || fail "man page"

"$source_dir/tools/make-zip.sh" "$exe" "$work/tavilo-win32.zip"
unzip -q "$work/tavilo-win32.zip" -d "$work/zip"
[ "$(cd "$work/zip" && ls | tr '\n' ' ')" = "README.txt Tavilo.exe tavilo.com " ] || fail "zip content"
com_kind=$(file "$work/zip/tavilo.com")
grep -q 'PE32 executable (console) Intel 80386' <<< "$com_kind" ||
  fail "tavilo.com is not a 32-bit console program"
exe_kind=$(file "$work/zip/Tavilo.exe")
grep -q 'PE32 executable' <<< "$exe_kind" || fail "the exe is not PE32"
if grep -q 'PE32+' <<< "$exe_kind"; then fail "the exe is 64-bit"; fi
[ "$(grep -c $'\r$' "$work/zip/README.txt")" = "$(wc -l < "$work/zip/README.txt")" ] ||
  fail "README.txt lines do not all end with CR LF"
echo "package checks passed"

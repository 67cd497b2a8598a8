#!/bin/sh
# Installs the build under a scratch prefix and checks what the desktop needs:
# the program, a valid desktop entry and the icon in the hicolor theme.
# usage: install_test.sh BUILD-DIR
set -eu
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/Pravolin"
desktop-file-validate "$prefix/share/applications/pravolin.desktop"
grep -qx 'Exec=Pravolin' "$prefix/share/applications/pravolin.desktop"
test -s "$prefix/share/icons/hicolor/32x32/apps/pravolin.png"
echo "1 passed, 0 failed"

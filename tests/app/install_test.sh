#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build under a scratch prefix and checks what the desktop needs:
# the program and its print process, a valid desktop entry that names the
# program's window class, and the icon in the hicolor theme.
# usage: install_test.sh BUILD-DIR
set -eu
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
passed=0
failed=0
check() {
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "failed: $*" >&2
  fi
}
check test -x "$prefix/bin/Pravolin"
# The print process, where the program looks for it: beside itself.
check test -x "$prefix/bin/../libexec/pravolin/pravolin-print"
check desktop-file-validate "$prefix/share/applications/io.github.quellamor.Pravolin.desktop"
check grep -qx 'Exec=Pravolin' "$prefix/share/applications/io.github.quellamor.Pravolin.desktop"
check grep -qx 'StartupWMClass=Pravolin' "$prefix/share/applications/io.github.quellamor.Pravolin.desktop"
check test -s "$prefix/share/icons/hicolor/32x32/apps/io.github.quellamor.Pravolin.png"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The package tests' fixture: builds the Debian package, tests and lintian
# included, with scripts/build-deb.sh in a scratch copy of the tree. It takes
# minutes, so it runs only when asked (.ci/run asks); asked, a missing tool
# or build dependency fails it.
# usage: PRAVOLIN_PACKAGE_TESTS=1 deb_build.sh SOURCE-DIR OUTPUT-DIR
set -eu
if [ "${PRAVOLIN_PACKAGE_TESTS:-}" != 1 ]; then
  echo "skipped: building the Debian package takes minutes;" \
       "PRAVOLIN_PACKAGE_TESTS=1 ctest -L package builds and checks it"
  exit 77
fi
rm -rf "$2"
exec "$1/scripts/build-deb.sh" --no-install "$2"

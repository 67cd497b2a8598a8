#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package pravolin_<version>_<arch>.deb in a scratch copy of
# the tree, with the tests run during the build, and checks it with lintian.
# usage: scripts/build-deb.sh [--no-install] [--no-check] [OUTPUT-DIR]
#   OUTPUT-DIR    where the package lands (build/deb by default)
#   --no-install  install no Debian package (the build's own dependencies are
#                 still checked)
#   --no-check    build without the tests (DEB_BUILD_OPTIONS=nocheck)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
install=yes
check=yes
out=$root/build/deb
for argument in "$@"; do
  case $argument in
    --no-install) install=no ;;
    --no-check) check=no ;;
    -*) echo "usage: $0 [--no-install] [--no-check] [OUTPUT-DIR]" >&2; exit 2 ;;
    *) out=$argument ;;
  esac
done

# The build runs in the copy below: the output folder is named from the root.
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ $install = yes ]; then
  "$root/scripts/install-deps.sh" deb
fi

# The copy: what git tracks or would track, else the tree without its builds.
work=$out/src
copy=$work/pravolin
rm -rf "$work"
mkdir -p "$copy"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
     tar --null -T - -cf -) | tar -C "$copy" -xf -
else
  tar -C "$root" --exclude=./build --exclude=./.git --exclude='./obj-*' -cf - . | tar -C "$copy" -xf -
fi

options=()
profiles=()
if [ $check = no ]; then
  options+=(nocheck)
  profiles=(-Pnocheck)
fi
cd "$copy"
dpkg-checkbuilddeps "${profiles[@]}"
# Every core, unless DEB_BUILD_OPTIONS already says how many.
jobs=(-j"$(nproc)")
case " ${DEB_BUILD_OPTIONS:-} " in *" parallel="*) jobs=() ;; esac
start=$(date +%s)
DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }${options[*]}" \
  dpkg-buildpackage -us -uc -b "${jobs[@]}" "${profiles[@]}"
echo "Paquet construit en $(( $(date +%s) - start )) s"

cd "$work"
mv -f ./*.deb ./*.buildinfo ./*.changes "$out/"
cd "$out"
rm -rf "$work"
# Pedantic tags too: the package is meant to be clean of all but the overridden.
lintian --pedantic --fail-on error,warning,pedantic ./pravolin_*.changes
ls "$out"/pravolin_*.deb

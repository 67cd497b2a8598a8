#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a copy of the tree inside a Debian 13 ("trixie") root,
# made with debootstrap at the first call and kept for the next ones.
# usage: scripts/debian13.sh [COMMAND [ARGUMENT]...]
#   COMMAND          run in the copy's folder, as root (an interactive shell
#                    without one); "./test.sh" runs the suite as on Debian 13
#   PRAVOLIN_DEBIAN13_ROOT  where the root lives (/var/cache/pravolin/debian13)
# The root is made from the mirror the machine's apt already uses. The command
# runs in process and mount namespaces of its own: it sees only its own
# processes (a test that looks for a running program finds none of the
# machine's), and every mount made for it goes away with it. The first
# process of the namespace is a shell that waits for the command, and so for
# every process left without its parent: one that ends does not stay in the
# process table (a screen reader that has ended would still be found). Needs
# root, or sudo.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
root=${PRAVOLIN_DEBIAN13_ROOT:-/var/cache/pravolin/debian13}
suite=trixie

if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=PRAVOLIN_DEBIAN13_ROOT,PRAVOLIN_WERROR,PRAVOLIN_PACKAGE_TESTS,DEB_BUILD_OPTIONS,CI \
    "$0" "$@"
fi

# The machine's own Debian mirror: the one apt reads its release from.
host_mirror() {
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Created-By: Packages' |
    awk -v c="$codename" '$1 == c { print $2; exit }'
}

make_root() {
  command -v debootstrap >/dev/null || "$source_dir/scripts/install-deps.sh" root
  local mirror
  mirror=$(host_mirror)
  mirror=${mirror:-http://deb.debian.org/debian/}
  echo "Création de la racine Debian 13 dans $root depuis $mirror"
  rm -rf "$root.new"
  mkdir -p "$(dirname "$root")"
  debootstrap --variant=minbase "$suite" "$root.new" "$mirror"
  cat >"$root.new/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
EOF
  mv "$root.new" "$root"
}

[ -x "$root/bin/bash" ] || make_root
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# The copy, one per tree: what git tracks or would track, as build-deb.sh takes it;
# the builds of earlier runs stay beside it in build/.
copy=/root/$(basename "$source_dir")
mkdir -p "$root$copy"
find "$root$copy" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
   while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
   tar --null -T - -cf -) | tar -C "$root$copy" -xf -

command=${*:-bash}
environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
             TERM="${TERM:-dumb}")
for variable in PRAVOLIN_WERROR PRAVOLIN_PACKAGE_TESTS DEB_BUILD_OPTIONS CI; do
  if [ -n "${!variable:-}" ]; then environment+=("$variable=${!variable}"); fi
done
exec unshare --mount --pid --fork --mount-proc="$root/proc" /bin/sh -c '
  root=$1; copy=$2; command=$3; shift 3
  # The root a mount point of its own, as a root filesystem is: a command in
  # it can then make a mount namespace of its own (unshare -m).
  mount --rbind "$root" "$root"
  mount --rbind /dev "$root/dev"
  mount --rbind /sys "$root/sys"
  mount -t tmpfs tmpfs "$root/run"
  mount -t tmpfs tmpfs "$root/tmp" && chmod 1777 "$root/tmp"
  chroot "$root" /usr/bin/env -i "$@" /bin/bash -c "cd $copy && $command"
  exit $?
' sh "$root" "$copy" "$command" "${environment[@]}"

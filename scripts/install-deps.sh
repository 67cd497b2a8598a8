#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build (and, with "test", the tests; with
# "deb", the Debian package's build; with "root", the making of a Debian 13
# root for scripts/debian13.sh) need.
# Idempotent: asks apt only for what dpkg does not already list as installed.
set -euo pipefail

# The program alone (run.sh: the "program" preset, without tests), with Qt's
# own French texts, which the program loads at run time.
build_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev libjpeg62-turbo-dev libcups2-dev
  fonts-liberation libxcb1-dev qt6-translations-l10n
)
# The Debian package's build (scripts/build-deb.sh): the build dependencies of
# debian/control beyond the program's own, and the tools around the build.
deb_packages=(
  debhelper dpkg-dev lintian libjpeg-dev
  libgtest-dev libgmock-dev python3 desktop-file-utils appstream man-db
)
# The tests, the benchmarks (Xlib for the start-up measure), the sanitizer
# build, the fuzz targets (clang with its libFuzzer runtime), a window manager
# for the tests of the program on a desktop, and the package's tests (its
# build, its metadata's validators, lintian), the icon set's checkers (the
# scalable icon's renderer, the theme and its cache, a software centre's
# catalog), and a Wayland compositor with XWayland and Qt's Wayland platform
# for the program on Wayland, the Orca screen reader with speech-dispatcher,
# read in French, and for printing through an SSH tunnel and to a print
# server that asks who prints, sshd, ssh, ipptool and the tools that make a
# test account.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev
  clang libclang-rt-dev
  xvfb xauth xdotool x11-utils openbox
  # the common window managers besides openbox, for the program under each
  kwin-x11 kwin-style-breeze mutter xfwm4 metacity icewm fluxbox
  cups-daemon cups-client cups-common cups-ipp-utils poppler-utils
  iproute2 openssh-server openssh-client passwd
  desktop-file-utils at-spi2-core python3 python3-pyatspi dbus-daemon dbus-x11
  librsvg2-bin libxml2-utils hicolor-icon-theme gtk-update-icon-cache appstream-compose
  weston xwayland qt6-wayland
  orca speech-dispatcher locales
  "${deb_packages[@]}"
)

wanted=("${build_packages[@]}")
case "${1:-}" in
  test) wanted+=("${test_packages[@]}") ;;
  deb) wanted+=("${deb_packages[@]}") ;;
  root) wanted=(debootstrap) ;;
esac

# A package counts as installed once dpkg has configured it, also while its
# triggers are pending or awaited, as they are while another package manager
# is at work.
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null |
       grep -Eq '^install ok (installed|triggers-pending|triggers-awaited)$'; then
    missing+=("$p")
  fi
done

install_missing() {
  # Another package manager (an apt-get of its own, the daily update) may hold
  # apt's locks. apt-get waits up to lock_timeout seconds for dpkg's; apt-get
  # update does not wait for the package lists' lock, so the update is tried
  # again every second, up to the same time, while that lock is what stops it.
  lock_timeout=600
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o "DPkg::Lock::Timeout=$lock_timeout")
  lists=/var/lib/apt/lists/
  eval "$(apt-config shell lists Dir::State::Lists/d)"
  lists_lock=${lists}lock
  errors=$(mktemp)
  trap 'rm -f "$errors"' EXIT
  echo "Installation de : ${missing[*]}"
  deadline=$((SECONDS + lock_timeout))
  told=no
  until "${apt[@]}" update 2>"$errors"; do
    if ! grep -qF "$lists_lock" "$errors" || [ $SECONDS -ge $deadline ]; then
      cat "$errors" >&2
      exit 1
    fi
    if [ $told = no ]; then
      cat "$errors" >&2
      echo "En attente du verrou $lists_lock"
      told=yes
    fi
    sleep 1
  done
  cat "$errors" >&2
  "${apt[@]}" install -y "${missing[@]}"
}

# Orca's tests hear the program in French: the locale fr_FR.UTF-8 is
# generated unless it is there.
generate_french_locale() {
  locale -a | grep -qx 'fr_FR.utf8' && return
  local root=()
  if [ "$(id -u)" -ne 0 ]; then root=(sudo); fi
  "${root[@]}" localedef -i fr_FR -c -f UTF-8 fr_FR.UTF-8
}

if [ ${#missing[@]} -gt 0 ]; then install_missing; fi
if [ "${1:-}" = test ]; then generate_french_locale; fi

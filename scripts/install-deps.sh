#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build (and, with "test", the tests; with
# "deb", the Debian package's build) need.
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
# for the program on Wayland.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils openbox
  # the common window managers besides openbox, for the program under each
  kwin-x11 kwin-style-breeze mutter xfwm4 metacity icewm fluxbox
  cups-daemon cups-client cups-common poppler-utils
  desktop-file-utils at-spi2-core python3 python3-pyatspi dbus-daemon dbus-x11
  librsvg2-bin libxml2-utils hicolor-icon-theme gtk-update-icon-cache appstream-compose
  weston xwayland qt6-wayland
  "${deb_packages[@]}"
)

wanted=("${build_packages[@]}")
case "${1:-}" in
  test) wanted+=("${test_packages[@]}") ;;
  deb) wanted+=("${deb_packages[@]}") ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
echo "Installation de : ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"

#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes packaging/screenshot.png, the metainfo's screenshot, again: the real
# program on a 1024x768 X server of its own, with French regional settings,
# after a calculation from its default entries; the window's client area.
# usage: packaging/screenshot.sh [BUILD-DIR]   (build/default by default;
#        needs Xvfb, xdotool and x11-utils, as the tests do)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
cmake --build "$build" --target Pravolin pravolin-capture >/dev/null
export PROGRAM="$build/app/Pravolin" CAPTURE="$build/tests/support/pravolin-capture"
export PICTURE="$root/packaging/screenshot.png"
exec sh "$root/tests/support/with-xvfb.sh" sh -c '
  set -eu
  LC_ALL=fr_FR.UTF-8 "$PROGRAM" & program=$!
  trap "kill $program 2>/dev/null" EXIT
  window=
  for try in $(seq 200); do
    window=$(xdotool search --onlyvisible --classname Pravolin 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { echo "no window" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
  sleep 0.5
  set -- $(xwininfo -id "$window" | awk "/Absolute upper-left X/ {x = \$4} /Absolute upper-left Y/ {y = \$4}
                                          /Width/ {w = \$2} /Height/ {h = \$2} END {print x, y, w, h}")
  # The calculator, the second button of the tool bar; then the pointer away.
  xdotool mousemove --sync $(($1 + 100)) $(($2 + 15)) click 1
  xdotool mousemove --sync 1023 767
  sleep 0.5
  "$CAPTURE" "$PICTURE" "$@"
'

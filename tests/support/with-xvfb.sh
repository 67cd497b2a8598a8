#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on an X server of its own (1024x768 unless --screen says
# otherwise), with a session bus of its own, and with --wm under the openbox
# window manager, started with its stock configuration and ready before the
# command starts. The server picks its display number itself, so tests
# running side by side never race for one.
# usage: with-xvfb.sh [--screen WIDTHxHEIGHT] [--wm] COMMAND [ARGUMENT...]
set -eu
screen=1024x768
wm=
while [ $# -gt 0 ]; do
  case $1 in
    --screen) screen=$2; shift 2 ;;
    --wm) wm=yes; shift ;;
    *) break ;;
  esac
done
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
manager=
trap 'if [ -n "$manager" ]; then kill $manager 2>/dev/null; wait $manager 2>/dev/null; fi
      kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$dir"' EXIT
tries=0
while [ ! -s "$dir/display" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 200 ] || ! kill -0 $server 2>/dev/null; then
    cat "$dir/log" >&2
    echo "Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.05
done
DISPLAY=:$(cat "$dir/display")
export DISPLAY
if [ -n "$wm" ]; then
  openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$dir/wm-log" 2>&1 &
  manager=$!
  # Ready once it names itself on the root window.
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 $manager 2>/dev/null; then
      cat "$dir/wm-log" >&2
      echo "openbox did not start" >&2
      exit 1
    fi
    sleep 0.05
  done
fi
dbus-run-session -- "$@"

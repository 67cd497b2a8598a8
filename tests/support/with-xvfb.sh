#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on an X server of its own (1024x768 unless --screen says
# otherwise), with a session bus of its own, and with --wm under the openbox
# window manager, started with its stock configuration and ready before the
# command starts. The server picks its display number itself, so tests
# running side by side never race for one, and the session has a runtime
# folder of its own, where the accessibility bus puts its socket: without
# one that socket is ~/.cache/at-spi/bus_<display>, and a session that ends
# takes away the socket of the next one on the same display number.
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
# Waits up to 10 s for a started server to be ready: ready_NAME succeeds.
# usage: await NAME PID LOG
await() {
  tries=0
  until "ready_$1"; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 "$2" 2>/dev/null; then
      cat "$3" >&2
      echo "$1 did not start" >&2
      exit 1
    fi
    sleep 0.05
  done
}
ready_Xvfb() { [ -s "$dir/display" ]; }
# openbox is ready once it names itself on the root window.
ready_openbox() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# -noreset: a server resets when its last client leaves and refuses
# connections meanwhile, as between two of a test's tools.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
manager=
trap 'if [ -n "$manager" ]; then kill $manager 2>/dev/null; wait $manager 2>/dev/null; fi
      kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$dir"' EXIT
await Xvfb $server "$dir/log"
DISPLAY=:$(cat "$dir/display")
export DISPLAY
if [ -n "$wm" ]; then
  openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$dir/wm-log" 2>&1 &
  manager=$!
  await openbox $manager "$dir/wm-log"
fi
mkdir -m 700 "$dir/runtime"
XDG_RUNTIME_DIR=$dir/runtime
export XDG_RUNTIME_DIR
dbus-run-session -- "$@"

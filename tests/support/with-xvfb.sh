#!/bin/sh
# Runs a command on a 1024x768 X server of its own, with a session bus of its
# own. The server picks its display number itself, so tests running side by
# side never race for one.
# usage: with-xvfb.sh COMMAND [ARGUMENT...]
set -eu
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$dir"' EXIT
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
DISPLAY=:$(cat "$dir/display") dbus-run-session -- "$@"

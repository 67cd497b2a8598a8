#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command in a network of its own (unshare -n) whose loopback, with a
# 1500-byte MTU and packets of that size only (no segmentation offload, which
# hands a shaper 64 KB at once), the kernel shapes to RATE (tc tbf), with
# PRAVOLIN_SHAPED_LOOPBACK=RATE set; with RATE "none", unshaped, for the
# command to shape as it likes. PRAVOLIN_OWN_NETWORK=1 is set either way.
# An X server started in it does not see the abstract sockets by which the
# servers outside choose their display numbers, and takes one in use: the
# X sockets' folder and the compiled keymaps' are its own (unshare -m), or
# its keymap would be compiled over another server's and one of them fail.
# Needs root, unshare, ip and tc; without them it says so and ends with 77,
# for a skipped test.
# usage: in-netns.sh RATE|none COMMAND [ARGUMENT...]
set -eu
rate=$1
shift
PATH=$PATH:/usr/sbin:/sbin
for tool in unshare ip tc; do
  if ! command -v $tool >/dev/null 2>&1; then
    echo "skipped: no $tool"
    exit 77
  fi
done
if [ "$(id -u)" -ne 0 ] || ! unshare -n -m true 2>/dev/null; then
  echo "skipped: a network of its own needs root"
  exit 77
fi
exec unshare -n -m sh -c '
  set -e
  mkdir -p /tmp/.X11-unix /var/lib/xkb
  mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
  mount -t tmpfs -o mode=755 tmpfs /var/lib/xkb
  ip link set lo mtu 1500 gso_max_size 1500 gso_max_segs 1 up
  if [ "$0" != none ]; then
    tc qdisc add dev lo root tbf rate "$0" burst 4kb latency 400ms
    export PRAVOLIN_SHAPED_LOOPBACK=$0
  fi
  PRAVOLIN_OWN_NETWORK=1 exec "$@"' "$rate" "$@"

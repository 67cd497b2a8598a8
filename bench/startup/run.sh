#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Time to the first window and peak memory of Pravolin against a bare Qt
# window with one label, each started RUNS times in turn on a fresh Xvfb with
# a session bus of its own, as on a desktop (without one, Qt spends its time
# launching a bus for the accessibility bridge, in both programs alike).
# usage: bench/startup/run.sh [BUILD-DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../../build/default}")
runs=${2:-20}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- "$0" "$build" "$runs"
fi
unset QT_QPA_PLATFORM
measure="$build/bench/startup/mesure-demarrage"
programs=("$build/bench/startup/bench-bare-window" "$build/app/Pravolin")
results=$(mktemp)
trap 'rm -f "$results"' EXIT

"$measure" "${programs[0]}" >/dev/null  # warm the caches once
"$measure" "${programs[1]}" >/dev/null
for ((i = 0; i < runs; i++)); do
  for p in 0 1; do echo "$p $("$measure" "${programs[$p]}")" >>"$results"; done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for p in 0 1; do
  t[$p]=$(awk -v p=$p '$1 == p { print $2 }' "$results" | median)
  m[$p]=$(awk -v p=$p '$1 == p { print $3 }' "$results" | median)
done
printf '%-14s %12s %14s\n' "" "first map ms" "peak RSS kB"
printf '%-14s %12s %14s\n' "bare window" "${t[0]}" "${m[0]}" "Pravolin" "${t[1]}" "${m[1]}"
awk -v t0="${t[0]}" -v t1="${t[1]}" -v m0="${m[0]}" -v m1="${m[1]}" \
  'BEGIN { printf "ratio          %12.2f %14.2f   (goals: 1.15, 1.20; medians of %d runs)\n", t1 / t0, m1 / m0, '"$runs"' }'

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of Pravolin against a bare Qt window with one label, each started
# RUNS times in turn on a fresh Xvfb with a session bus of its own, as on a
# desktop (without one, Qt spends its time launching a bus for the
# accessibility bridge, in both programs alike): the time to the window's map,
# the time to its first painted frame (an entry field's yellow for Pravolin,
# the label's text for the bare window), the resident memory just after that
# frame, and the peak resident memory.
# usage: bench/startup/run.sh [BUILD-DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../../build/default}")
runs=${2:-21}
if [ -z "${DISPLAY:-}" ]; then
  # A black root: before its first frame a window shows black, never content;
  # no reset between the runs, each the server's only client.
  exec xvfb-run -a -s "-screen 0 1024x768x24 -br -noreset" dbus-run-session -- "$0" "$build" "$runs"
fi
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
measure="$build/bench/startup/mesure-demarrage"
programs=("$build/bench/startup/bench-bare-window" "$build/app/Pravolin")
# The top-left inner corner of the upper width field, and the label's letters.
contents=("--ink 0,0,30,12" "--colour 291,51,ffff00")
results=$(mktemp)
trap 'rm -f "$results"' EXIT

for p in 0 1; do "$measure" ${contents[$p]} "${programs[$p]}" >/dev/null; done  # warm the caches once
for ((i = 0; i < runs; i++)); do
  for p in 0 1; do echo "$p $("$measure" ${contents[$p]} "${programs[$p]}")" >>"$results"; done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for p in 0 1; do
  for c in 2 3 4 5; do
    value[$p$c]=$(awk -v p=$p -v c=$c '$1 == p { print $c }' "$results" | median)
  done
done
printf '%-12s %8s %10s %10s %10s\n' "" "map ms" "frame ms" "RSS kB" "peak kB"
printf '%-12s %8s %10s %10s %10s\n' "bare window" "${value[02]}" "${value[03]}" "${value[04]}" "${value[05]}" \
  "Pravolin" "${value[12]}" "${value[13]}" "${value[14]}" "${value[15]}"
awk -v a="${value[02]} ${value[03]} ${value[04]} ${value[05]}" -v b="${value[12]} ${value[13]} ${value[14]} ${value[15]}" \
  -v runs="$runs" 'BEGIN { split(a, x); split(b, y)
    printf "%-12s %8.2f %10.2f %10.2f %10.2f\n", "ratio", y[1] / x[1], y[2] / x[2], y[3] / x[3], y[4] / x[4]
    printf "goals: map 1.05, frame 1.10, RSS 1.05; medians of %d alternated runs\n", runs }'

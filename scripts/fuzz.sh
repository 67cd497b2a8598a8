#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang, replays the inputs that once broke a
# target (fuzz/regressions/<target>/), then runs each target for the given
# number of seconds from a fresh corpus seeded here.
# usage: scripts/fuzz.sh [SECONDS]   (PRAVOLIN_WERROR=ON: warnings as errors)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz -DPRAVOLIN_WERROR="${PRAVOLIN_WERROR:-OFF}" >/dev/null
cmake --build --preset fuzz

targets=(FuzzTexteEnNombre FuzzNombreEnTexte FuzzCalculerPravolin FuzzDecodeBmp FuzzDecodeJpeg)
bin=build/fuzz/fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each kept reproducer runs once; a crash, a failed check or a leak fails the script.
for target in "${targets[@]}"; do
  dir=fuzz/regressions/$target
  [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ] || continue
  echo "== $target, replaying $dir"
  "$bin/$target" "$dir"/* >"$work/replay.log" 2>&1 || { cat "$work/replay.log" >&2; exit 1; }
  echo "$(find "$dir" -type f | wc -l) inputs, no failure"
done

for target in "${targets[@]}"; do
  corpus=$work/$target
  mkdir -p "$corpus"
  case $target in
    FuzzDecodeBmp)
      # The program's own bitmaps and icon; the front view is longer than
      # max_len and is read cut short, which still seeds its header.
      cp assets/*.bmp assets/*.ico "$corpus/"
      max_len=4096 ;;
    FuzzDecodeJpeg)
      cp assets/*.jpg "$corpus/"
      max_len=20000 ;;
    *)
      printf '\001 12,5E3 ' >"$corpus/seed1"
      printf '\000400\000600\000800\000200\00060\00040\0007' >"$corpus/seed2"
      max_len=4096 ;;
  esac
  echo "== $target, ${seconds}s"
  # -timeout: an input that takes this long counts as a hang and fails the run.
  "$bin/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/" "$corpus" >"$work/$target.log" 2>&1 || {
    cat "$work/$target.log" >&2
    for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [ -e "$artifact" ] || continue
      mkdir -p build/fuzz/artifacts
      cp "$artifact" build/fuzz/artifacts/
      echo "kept $(basename "$artifact") in build/fuzz/artifacts (hex: $(od -An -tx1 -v "$artifact" | tr -d ' \n' | head -c 400))" >&2
    done
    exit 1
  }
  tail -n 4 "$work/$target.log"
done

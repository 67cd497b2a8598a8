#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in FuzzTexteEnNombre FuzzNombreEnTexte FuzzCalculerPravolin; do
  mkdir -p "$work/$target"
  printf '\001 12,5E3 ' >"$work/$target/seed1"
  printf '\000400\000600\000800\000200\00060\00040\0007' >"$work/$target/seed2"
  echo "== $target, ${seconds}s"
  build/fuzz/fuzz/$target -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$work/$target" 2>&1 | tail -n 4
done

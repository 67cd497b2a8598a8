#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program and every test under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer: the asan preset, GCC, Qt itself not instrumented.
# usage: scripts/sanitize.sh   (PRAVOLIN_WERROR=ON: warnings as errors)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan -DPRAVOLIN_WERROR="${PRAVOLIN_WERROR:-OFF}" >/dev/null
cmake --build --preset asan

ctest --preset asan -j "$(nproc)"

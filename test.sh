#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test.
# PRAVOLIN_WERROR=ON (as CI sets it) turns compiler warnings into errors.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
cmake --preset default -DPRAVOLIN_WERROR="${PRAVOLIN_WERROR:-OFF}" >/dev/null
cmake --build --preset default
ctest --preset default -j "$(nproc)"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program alone (no tests), and opens it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset program >/dev/null
cmake --build --preset program
exec build/program/app/Pravolin

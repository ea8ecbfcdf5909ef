#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds into build/ (or $KERUMO_BUILD_DIR) with extra CMake arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${KERUMO_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$dir" -G Ninja "$@" > /dev/null
cmake --build "$dir" --parallel "$(nproc)"

#!/usr/bin/env bash
# Builds Glyvarin with its tests and runs every test; CTest prints the summary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
cd "$top/build"
ctest --output-on-failure -j "$(nproc)" --timeout 120

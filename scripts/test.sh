#!/usr/bin/env bash
# Builds Glyvarin with its tests and runs every test twice: as the program runs, and with the program's own
# fontconfig functions switched off (GLYVARIN_NO_FONTCONFIG_PATCHES=1), where fontconfig answers every call
# itself. The second pass leaves out the checks that start no program of ours (the code's layout) and the
# package installed on a fresh root, which runs the program only to see it start. CTest prints each summary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
cd "$top/build"
ctest --output-on-failure -j "$(nproc)" --timeout 120
echo "== again, with the program's fontconfig functions switched off"
GLYVARIN_NO_FONTCONFIG_PATCHES=1 ctest --output-on-failure -j "$(nproc)" --timeout 120 -E '^(style\.|install\.)'

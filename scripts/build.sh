#!/usr/bin/env bash
# Configures and builds Glyvarin in ./build (Release with debug information).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup-debian.sh"
# Under CI, a warning fails the build.
warnings=()
[ "${CI:-}" = true ] && warnings=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${warnings[@]}" >/dev/null
cmake --build "$top/build"

#!/usr/bin/env bash
# Builds Glyvarin and starts it on the user's display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Glyvarin needs a display: none is set. Start it under a virtual one with: xvfb-run -a -s '-screen 0 1280x1024x24' build/src/Glyvarin" >&2
    exit 1
fi
exec "$top/build/src/Glyvarin"

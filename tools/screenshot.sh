#!/usr/bin/env bash
# tools/screenshot.sh [BUILD] [OUT]: starts the built program on a virtual display with three font files
# named on its command line (URW Gothic Book and Demi, DejaVu Sans ExtraLight)
# and the letter A chosen in the grid, and saves its main window as a PNG: by default
# data/help/glyvarin.png, the picture of the help page and of the README.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$top/build}")
out=$(realpath -m "${2:-$top/data/help/glyvarin.png}")
exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash -c '
    . "$1/e2e/lib.sh"
    program_arguments=("$2/test-fonts/faces/URWGothic-Book.otf" "$2/test-fonts/faces/URWGothic-Demi.otf"
        "$2/test-fonts/faces/DejaVuSans-ExtraLight.ttf")
    start_program "$2/src/Glyvarin" "$2/e2e/glyvarin-e2e-grab"
    xdotool windowfocus --sync "$main_window" 2>/dev/null || true
    # shellcheck disable=SC2046
    xdotool mousemove $(grid_cell_point 1 4) click 1
    sleep 1
    "$grab_tool" "$window_x" "$window_y" "$window_width" "$window_height" "$3" >/dev/null
    kill "$program_pid"
    echo "saved $3"
' screenshot "$top" "$build" "$out"

#!/usr/bin/env bash
# Builds the program and display_bench (Release) and runs display_bench on Xvfb with the machine's fonts plus
# COUNT generated families (bench/with-extra-fonts.sh), ROUNDS times, each a fresh program and a fresh X server.
#
#   bench/run-display-bench.sh COUNT [ROUNDS] [display_bench options...]
#
# GLYVARIN_BENCH_BUILD_DIR   the Release build folder; default build-bench at the top of the tree, configured
#                            here when it is not yet
# GLYVARIN_FONTS_BUILD_DIR   a configured build folder whose bench-fonts/COUNT holds (or will hold) the families;
#                            default the Release build folder
# GLYVARIN_FONTCONFIG_FILE   instead of COUNT generated families, run with this fontconfig file (Debian's font
#                            packages, for example); COUNT is then only a label
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${GLYVARIN_BENCH_BUILD_DIR:-$top/build-bench}
fonts_build=${GLYVARIN_FONTS_BUILD_DIR:-$build}
[ $# -ge 1 ] || { sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0" >&2; exit 2; }
count=$1
rounds=${2:-3}
shift $(( $# >= 2 ? 2 : 1 ))

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DGLYVARIN_BENCH=ON
fi
cmake --build "$build" --target display_bench Glyvarin >/dev/null

for round in $(seq "$rounds"); do
    echo "== $count families, round $round"
    # The round's X server is looked for from a random display number up, so that it does not take the
    # number of the one the round before has just stopped. Without -noreset the server resets whenever its
    # last client leaves (each xdotool call is one), and the program, connecting at that moment, fails.
    xvfb=(xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -dpi 96 -noreset")
    if [ -n "${GLYVARIN_FONTCONFIG_FILE:-}" ]; then
        FONTCONFIG_FILE=$GLYVARIN_FONTCONFIG_FILE "${xvfb[@]}" "$build/bench/display_bench" "$build/src/Glyvarin" "$@"
    else
        GLYVARIN_BUILD_DIR=$fonts_build "${xvfb[@]}" \
            "$top/bench/with-extra-fonts.sh" "$count" "$build/bench/display_bench" "$build/src/Glyvarin" "$@"
    fi
done

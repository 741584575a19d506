#!/usr/bin/env bash
# Builds the installed-list benchmarks (Release) and runs each in a process of its own, with the machine's fonts
# and with 2,000 extra families (see bench/with-extra-fonts.sh). A process of its own matters: painting leaves
# faces warm for whatever would run after it in the same process.
#
#   bench/run-list-benchmarks.sh [COUNT...]                  # extra families; default: 0 2000
#
# GLYVARIN_BENCH_BUILD_DIR   the Release build folder; default build-bench at the top of the tree, configured
#                            here when it is not yet
# GLYVARIN_FONTS_BUILD_DIR   a configured build folder whose bench-fonts/COUNT holds (or will hold) the extra
#                            families; default the Release build folder. The 2,000 families take 1.5 GB and a few
#                            minutes to make: point it at a folder that has them already
# GLYVARIN_SCROLL_RUNS       processes for the whole-list scroll, which is measured once per process; default 3
#
# Each run is printed as it goes, then a summary of all (wall time; CPU time in brackets). The results are kept as
# JSON in BUILD/list-bench-results/COUNT-NAME.json.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${GLYVARIN_BENCH_BUILD_DIR:-$top/build-bench}
fonts_build=${GLYVARIN_FONTS_BUILD_DIR:-$build}
scroll_runs=${GLYVARIN_SCROLL_RUNS:-3}
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(0 2000)

bash "$top/scripts/setup-debian.sh" --with-bench
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DGLYVARIN_BENCH=ON
fi
cmake --build "$build" --target list_bench

export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
results=$build/list-bench-results
rm -rf "$results"
mkdir -p "$results"

benchmarks=(RefillAtNewSize PaintScreenful/NewFamilies PaintScreenful/NextAfterPause PaintScreenful/NewSize PaintScreenful/AlreadyUsed
            FamilySwitch ScrollWholeList StartToFirstPaint)
for count in "${counts[@]}"; do
    echo "=== $count extra families"
    for name in "${benchmarks[@]}"; do
        runs=1
        [ "$name" = ScrollWholeList ] && runs=$scroll_runs
        for ((run = 1; run <= runs; run++)); do
            out=$results/$count-${name//\//-}
            [ "$runs" -gt 1 ] && out=$out-$run
            GLYVARIN_BUILD_DIR=$fonts_build "$top/bench/with-extra-fonts.sh" "$count" "$build/bench/list_bench" \
                --benchmark_filter="^$name(/|\$)" --benchmark_out="$out.json" --benchmark_out_format=json \
                2> >(grep -v "^\*\*\*WARNING\*\*\* Library was built as DEBUG" >&2)
            # A benchmark that does not apply (new families when the list fits on one screen) leaves an empty file.
            [ -s "$out.json" ] || rm -f "$out.json"
        done
    done
done

echo "=== Summary"
for json in "$results"/*.json; do
    /usr/bin/python3 - "$json" <<'PYTHON'
import json, os, sys
path = sys.argv[1]
data = json.load(open(path))
count = data["context"].get("extra_families", "?")
skip = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
        "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "error_occurred",
        "error_message"}
for run in data["benchmarks"]:
    if run.get("error_occurred"):
        print(f"{count:>5} extra  {run['name']}: {run['error_message']}")
        continue
    counters = " ".join(f"{k}={v:.4g}" for k, v in run.items() if k not in skip and isinstance(v, (int, float)))
    print(f"{count:>5} extra  {run['run_name']:<40} {run['real_time']:9.3f} {run['time_unit']}"
          f" ({run['cpu_time']:.3f})  {counters}")
PYTHON
done

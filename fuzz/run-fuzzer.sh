#!/usr/bin/env bash
# run-fuzzer.sh TARGET [LIBFUZZER-OPTION...]: runs one fuzz target of build-fuzz/ on its seeds, as the
# README says, with the limits every run keeps: an input over a second is a finding (a file that
# freezes the window), and so is one that makes the process hold over 2 GB. The corpus grows in
# $FUZZ_WORK/TARGET (/tmp/glyvarin-fuzz by default), findings land beside it, and each input's file goes
# to /dev/shm. Options given are passed on: -runs=1000000, -max_total_time=600, -jobs=2 -workers=2, …
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: run-fuzzer.sh TARGET [LIBFUZZER-OPTION...]}
shift
seeds=$top/fuzz/corpus
case $target in
rtf_reader) folders=("$seeds/rtf" "$seeds/rtf-layout") ;;
text_decoder) folders=("$seeds/text") ;;
# Qt's caches grow from input to input in the windows' targets: a leak scan of their heap after each
# input would take nine tenths of the time. Leaks of the program's own code show in the other targets.
rtf_layout) folders=("$seeds/rtf" "$seeds/rtf-layout"); set -- -detect_leaks=0 "$@" ;;
paste) folders=("$seeds/paste"); set -- -detect_leaks=0 "$@" ;;
command_line) folders=("$seeds/command-line") ;;
face_file | loaded_face) folders=("$seeds/faces" "$top/build-fuzz/test-fonts"); set -- -max_len=200000 "$@" ;;
*) echo "unknown target $target" >&2; exit 2 ;;
esac
work=${FUZZ_WORK:-/tmp/glyvarin-fuzz}/$target
mkdir -p "$work/corpus"
cd "$work"
exec env QT_QPA_PLATFORM=offscreen TMPDIR=/dev/shm "$top/build-fuzz/fuzz/${target}_fuzzer" \
    -timeout=1 -rss_limit_mb=2048 -artifact_prefix="$work/" -print_final_stats=1 "$@" "$work/corpus" "${folders[@]}"

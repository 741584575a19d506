#!/usr/bin/env bash
# Runs an end-to-end script on a virtual display of its own: run_under_xvfb.sh SCRIPT ARGS...
# Exits 77 (CTest's "skipped") where Xvfb is not installed.
set -euo pipefail
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null || ! command -v xclip >/dev/null; then
    echo "SKIPPED: the end-to-end tests need Xvfb, xdotool and xclip (scripts/setup-debian.sh installs them)"
    exit 77
fi
script=$1
shift
# A folder of the user's own for runtime files, as a desktop session gives it (Qt warns without one).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi
# -noreset: the server would otherwise reset when its last client leaves, and a program started again
# at that moment (as help_page.sh does) could not connect. The display number is looked for from a
# random one up: a test started just after another could otherwise take the number whose server is
# still going away, and its program could not connect either.
exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -dpi 96 -noreset" bash "$script" "$@"

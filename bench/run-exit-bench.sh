#!/usr/bin/env bash
# Measures how long the program runs on once its main window has closed: the real program on Xvfb, closed
# through its exit button as a user closes it, ROUNDS times in each of these sessions, each round a fresh
# program and a fresh X server:
#
#   plain     Xvfb alone, no session bus
#   bus       a session bus (dbus-run-session)
#   atspi     a session bus, the accessibility bus with accessibility switched on (at-spi2-core) and a client
#             that registers for every event and walks the whole accessible tree, as a screen reader does
#
#   bench/run-exit-bench.sh [ROUNDS] [SESSION...]
#
# For each round it prints the time from the click to the window's unmapping and from the unmapping to the
# process's end (both seen by polls a few milliseconds apart), then each session's median and largest time to
# the end.
#
# GLYVARIN_BUILD_DIR   the build folder holding src/Glyvarin; default build/ at the top of the tree
# GLYVARIN_BENCH_FAMILIES  when set, that many families are added to the machine's (bench/with-extra-fonts.sh)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${GLYVARIN_BUILD_DIR:-$top/build}
program=$build/src/Glyvarin
launcher=/usr/libexec/at-spi-bus-launcher

# One round inside the session: prints "exit-bench: CLICK_TO_UNMAP UNMAP_TO_END" in seconds (the session's
# daemons write on the same output).
if [ "${GLYVARIN_EXIT_BENCH_ROUND:-}" = 1 ]; then
    session=$1
    # A folder of the user's own for runtime files, as a desktop session gives one.
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    pids=()
    trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
    if [ "$session" = atspi ]; then
        "$launcher" --launch-immediately &
        pids+=($!)
        for _ in $(seq 100); do
            gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
            sleep 0.05
        done
        gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.freedesktop.DBus.Properties.Set \
            org.a11y.Status IsEnabled "<true>" >/dev/null
    fi
    work=$(mktemp -d)
    (cd "$work" && exec "$program" 2>/dev/null) &
    program_pid=$!
    window=''
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^Glyvarin$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || { echo "the main window did not appear" >&2; exit 1; }
    if [ "$session" = atspi ] && /usr/bin/python3 -c 'import gi' 2>/dev/null; then
        /usr/bin/python3 - <<'EOF' >/dev/null 2>&1 &
import time
from gi.repository import Gio, GLib
session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
address = session.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus', 'GetAddress', None,
                            GLib.VariantType('(s)'), 0, -1, None).unpack()[0]
bus = Gio.DBusConnection.new_for_address_sync(address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                                              Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
for kind in ['object:', 'window:', 'focus:']:
    bus.call_sync('org.a11y.atspi.Registry', '/org/a11y/atspi/registry', 'org.a11y.atspi.Registry', 'RegisterEvent',
                  GLib.Variant('(sass)', (kind, [], '')), None, 0, -1, None)
def children(name, path):
    try:
        return bus.call_sync(name, path, 'org.a11y.atspi.Accessible', 'GetChildren', None, None, 0, 5000,
                             None).unpack()[0]
    except GLib.Error:
        return []
stack = list(children('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root'))
while stack:
    name, path = stack.pop()
    stack.extend(children(name, path))
GLib.MainLoop().run()
EOF
        pids+=($!)
    fi
    # The window painted and the lists filled, the client done with the tree.
    sleep "${GLYVARIN_EXIT_BENCH_SETTLE:-3}"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    clicked=$(date +%s.%N)
    # The exit button, BQuitte; xdotool takes a while to return, so the polls start at once beside it.
    xdotool mousemove $((X + 20)) $((Y + 15)) click 1 &
    unmapped=''
    while kill -0 "$program_pid" 2>/dev/null; do
        if [ -z "$unmapped" ] && ! xwininfo -id "$window" 2>/dev/null | grep -q IsViewable; then
            unmapped=$(date +%s.%N)
        fi
        sleep 0.002
    done
    ended=$(date +%s.%N)
    [ -n "$unmapped" ] || unmapped=$ended
    echo "exit-bench: $(echo "$unmapped - $clicked" | bc) $(echo "$ended - $unmapped" | bc)"
    exit 0
fi

rounds=${1:-5}
shift || true
sessions=("$@")
[ ${#sessions[@]} -gt 0 ] || sessions=(plain bus atspi)
[ -x "$program" ] || { echo "run-exit-bench.sh: $program is not built" >&2; exit 2; }
for tool in xvfb-run xdotool xwininfo dbus-run-session bc; do
    command -v "$tool" >/dev/null || { echo "run-exit-bench.sh: $tool is missing" >&2; exit 2; }
done
fonts=()
[ -n "${GLYVARIN_BENCH_FAMILIES:-}" ] && fonts=(env GLYVARIN_BUILD_DIR="$build" "$top/bench/with-extra-fonts.sh"
    "$GLYVARIN_BENCH_FAMILIES")
for session in "${sessions[@]}"; do
    case $session in
    plain) wrap=() ;;
    bus) wrap=(dbus-run-session --) ;;
    atspi)
        [ -x "$launcher" ] || { echo "== atspi: skipped, at-spi2-core is not installed"; continue; }
        wrap=(dbus-run-session --)
        ;;
    *) echo "run-exit-bench.sh: unknown session $session" >&2; exit 2 ;;
    esac
    echo "== $session"
    ends=()
    for round in $(seq "$rounds"); do
        read -r _ to_unmap to_end < <(GLYVARIN_EXIT_BENCH_ROUND=1 "${wrap[@]}" xvfb-run -a -n $((100 + RANDOM % 800)) \
            -s "-screen 0 1280x1024x24 -dpi 96 -noreset" "${fonts[@]}" bash "$0" "$session" 2>/dev/null |
            grep '^exit-bench: ')
        printf 'round %d: click to unmap %.3f s, unmap to end %.3f s\n' "$round" "$to_unmap" "$to_end"
        ends+=("$to_end")
    done
    printf '%s\n' "${ends[@]}" | sort -n | awk -v s="$session" \
        '{v[NR]=$1} END {printf "%s: unmap to end, median %.3f s, largest %.3f s\n", s, v[int((NR+1)/2)], v[NR]}'
done

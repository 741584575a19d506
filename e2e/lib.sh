# Helpers for the end-to-end scripts, which run on a virtual display with no window manager.

fail() {
    echo "FAILED: $*" >&2
    [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null
    exit 1
}

# start_program EXE: starts Glyvarin in a fresh temporary folder and waits for its main window.
start_program() {
    workdir=$(mktemp -d)
    (cd "$workdir" && exec "$1") &
    program_pid=$!
    main_window=$(wait_for_window '^Glyvarin$') || fail "the main window did not appear"
}

# wait_for_window TITLE_REGEX: prints the id of the visible window whose title matches.
wait_for_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_for_no_window TITLE_REGEX: waits until no visible window has that title.
wait_for_no_window() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# click_at X Y: a left click at a point of the screen. (No --sync: it waits for a move that never comes
# when the pointer is already there.)
click_at() {
    xdotool mousemove "$1" "$2" sleep 0.1 click 1
    sleep 0.3
}

# wait_for_exit: waits for the program to end and checks its exit status is 0.
wait_for_exit() {
    local status=0
    for _ in $(seq 100); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
    wait "$program_pid" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

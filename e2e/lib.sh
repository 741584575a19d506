# Helpers for the end-to-end scripts, which run on a virtual display with no window manager.

fail() {
    echo "FAILED: $*" >&2
    [ -s "${program_errors:-}" ] && { echo "the program's standard error:" >&2; cat "$program_errors" >&2; }
    [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null
    exit 1
}

# Places of the controls the tests use, as the main window is laid out: left, top, width and height
# from the window's top left corner (controls on Panel1 are given with the panel's offset added).
declare -A layout=(
    [BQuitte]="8 4 26 22"
    [Aid]="8 32 26 22"
    [ListInstal]="391 105 385 889"
    [ListNonInstal]="2 103 385 889"
    [SG1]="782 105 467 465"
    [MemSel]="979 613 269 25"
    [BtSel]="1027 644 186 25"
    [BEdSel]="1033 675 180 25"
    [ActionToolBar1]="938 36 301 25"
    [ActionToolBar2]="538 10 666 29"
    [SpeedButton1]="407 37 114 25"
    [ToolButton1]="739 37 191 23"
    [SampleWindow]="583 131 697 686"
    [SampleToolBar]="583 131 697 26"
    [ToolButton1Menu]="739 61 191 40"
)

# start_program EXE GRAB [FOLDER]: starts Glyvarin in FOLDER (a fresh temporary folder by default),
# with the arguments in the array program_arguments if set, waits for its main window and reads
# where it lies. GRAB is the screen-reading helper (glyvarin-e2e-grab). What the program writes on its
# standard error goes to the file $program_errors.
start_program() {
    workdir=${3:-$(mktemp -d)}
    grab_tool=$2
    program_errors=$(mktemp)
    (cd "$workdir" && exec "$1" "${program_arguments[@]}" 2>"$program_errors") &
    program_pid=$!
    wait_for_window '^Glyvarin$' >/dev/null || fail "the main window did not appear"
    # A box may bear the program's title too (files named on the command line can give one at once):
    # the main window is the widest.
    main_window=$(widest_window '^Glyvarin$')
    eval "$(xdotool getwindowgeometry --shell "$main_window")"
    window_x=$X window_y=$Y window_width=$WIDTH window_height=$HEIGHT
}

# control_point NAME DX DY: prints the screen point DX, DY pixels from the top left of a control;
# a negative DX or DY counts from its right or bottom edge.
control_point() {
    local left top width height
    read -r left top width height <<<"${layout[$1]:?unknown control $1}"
    local dx=$2 dy=$3
    [ "$dx" -lt 0 ] && dx=$((width + dx))
    [ "$dy" -lt 0 ] && dy=$((height + dy))
    echo "$((window_x + left + dx)) $((window_y + top + dy))"
}

# click_control NAME DX DY: a left click at that point of a control.
click_control() {
    # shellcheck disable=SC2046
    click_at $(control_point "$@")
}

# grid_cell_point COLUMN ROW: the centre of a cell of the character grid (29-pixel sections inside
# its one-pixel bevel on the left and top).
grid_cell_point() {
    control_point SG1 $((1 + $1 * 29 + 14)) $((1 + $2 * 29 + 14))
}

# look_at NAME [--bands N] [PNG]: prints a fingerprint of what the control shows on screen now, or
# with --bands, which of N bands from its top to its bottom hold anything but its background.
look_at() {
    local left top width height
    read -r left top width height <<<"${layout[$1]:?unknown control $1}"
    shift
    "$grab_tool" $((window_x + left)) $((window_y + top)) "$width" "$height" "$@" 2>/dev/null
}

# wait_for_window TITLE_REGEX: prints the id of a visible window whose title matches, other than the
# main window once that is known (a message box bears the program's title too).
wait_for_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${main_window:-}" | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# widest_window TITLE_REGEX: prints the id of the widest visible window whose title matches.
widest_window() {
    local id best='' best_width=0
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" -gt "$best_width" ]; then
            best=$id best_width=$WIDTH
        fi
    done
    echo "$best"
}

# wait_until COMMAND...: runs COMMAND every tenth of a second until it succeeds; fails after ten seconds.
wait_until() {
    for _ in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# shows_other_than NAME FINGERPRINT: whether the control shows something other than that fingerprint.
shows_other_than() {
    [ "$(look_at "$1")" != "$2" ]
}

# bands_begin NAME N MARKS: whether the first of N bands of the control read MARKS (look_at --bands).
bands_begin() {
    local bands
    bands=$(look_at "$1" --bands "$2")
    [ "${bands:0:${#3}}" = "$3" ]
}

# wait_for_no_window TITLE_REGEX: waits until no visible window but the main window has that title.
wait_for_no_window() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qvx "${main_window:-}" || return 0
        sleep 0.1
    done
    return 1
}

# has_focus WINDOW: whether the X server gives that window the keyboard.
has_focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# answer_box TITLE_REGEX KEY: waits for a box other than the main window, gives it the keyboard and
# presses KEY in it.
answer_box() {
    local box
    box=$(wait_for_window "$1") || return 1
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    wait_until has_focus "$box" || return 1
    xdotool key "$2"
}

# fill_file_dialog TITLE_REGEX TEXT: waits for a file dialog, types TEXT into its name box in place
# of what it proposes, and presses Return.
fill_file_dialog() {
    local dialog
    dialog=$(wait_for_window "$1") || return 1
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    wait_until has_focus "$dialog" || return 1
    xdotool key ctrl+a
    xdotool type --delay 5 "$2"
    xdotool key Return
}

# save_installed_list FILE: chooses "Que voulez-vous Sauver ?" then "Sauve la liste des polices installées" and
# types FILE into Qt's save dialog. The drop-down button opens its menu on the press; the third item is the
# installed list. The keys go to the menu once it is drawn.
save_installed_list() {
    xdotool windowfocus --sync "$main_window" 2>/dev/null || true
    local below
    below=$(look_at ToolButton1Menu)
    click_control ToolButton1 95 11
    wait_until shows_other_than ToolButton1Menu "$below" || fail "the button's menu did not open"
    xdotool key Down Down Down Return
    fill_file_dialog '^Enregistrer' "$1" || fail "the save dialog did not open"
}

# load_text FILE: loads FILE into the sample with "Charge un texte", through Qt's file dialog, closes the
# closing message and waits for the sample window.
load_text() {
    xdotool windowfocus --sync "$main_window" 2>/dev/null || true
    click_control SpeedButton1 57 12
    fill_file_dialog '^Ouvrir' "$1" || fail "\"Charge un texte\" opened no file dialog"
    answer_box '^Glyvarin$' Return || fail "no closing message came"
    wait_for_window '^Vous pouvez sauvegarder cet exemple' >/dev/null || fail "the sample window is not shown"
}

# click_at X Y: a left click at a point of the screen. The X server hands the move and the click to the
# program in that order; what the click does, the caller waits for. (No --sync: it waits for a move
# that never comes when the pointer is already there.)
click_at() {
    xdotool mousemove "$1" "$2" click 1
}

# clipboard_is TEXT: whether the system clipboard holds TEXT.
clipboard_is() {
    [ "$(xclip -o -selection clipboard 2>/dev/null || true)" = "$1" ]
}

# record_xdg_open: puts first on the PATH an xdg-open that writes each argument it gets on a line of
# $opened, and starts nothing.
record_xdg_open() {
    local bin
    bin=$(mktemp -d)
    opened="$bin/opened"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$opened" >"$bin/xdg-open"
    chmod +x "$bin/xdg-open"
    export PATH="$bin:$PATH"
}

# wait_for_opened: waits until the recording xdg-open has been called; fails after ten seconds, as the
# other waits do.
wait_for_opened() {
    for _ in $(seq 100); do
        [ -s "$opened" ] && return 0
        sleep 0.1
    done
    return 1
}

# wait_for_exit: waits for the program to end and checks its exit status is 0 and that it wrote nothing on
# its standard error.
wait_for_exit() {
    local status=0
    for _ in $(seq 100); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
    wait "$program_pid" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
    [ ! -s "$program_errors" ] || fail "the program wrote on its standard error"
}

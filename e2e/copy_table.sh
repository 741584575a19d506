# Opens an RTF file holding a table of two rows of two cells and a paragraph with no-break spaces in the
# sample window with its "Ouvrir", selects all with Ctrl+A, copies with Ctrl+C, and reads the system clipboard
# from outside the program: as text, a tab between the cells of a row, each row on a line, the no-break
# spaces kept and none of the marks Qt keeps around a table's cells; as HTML, the table.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

files=$(mktemp -d)
printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 \trowd\cellx2000\cellx4000\pard\intbl A1\cell A2\cell\row ' \
    '\trowd\cellx2000\cellx4000\pard\intbl B1\cell B\~2\cell\row \pard Fin\~!\par}' >"$files/tableau.rtf"
# The text, byte for byte: no-break spaces as UTF-8, and nothing from U+FDD0 to U+FDDF.
printf 'A1\tA2\nB1\tB\302\2402\nFin\302\240!\n' >"$files/expected.txt"

# box_other_than [ID]: prints the id of a box bearing the program's title, other than the main window and ID.
box_other_than() {
    xdotool search --onlyvisible --name '^Glyvarin$' 2>/dev/null | grep -vx -e "$main_window" -e "${1:-}" |
        head -n 1 | grep .
}

# answer_next_box [ID]: presses Return in the next box bearing the program's title, other than the box ID
# (which may still be going away), and prints its id.
answer_next_box() {
    local box
    wait_until box_other_than "${1:-}" || return 1
    box=$(box_other_than "${1:-}")
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    wait_until has_focus "$box" || return 1
    xdotool key Return
    echo "$box"
}

start_program "$1" "$2"
xdotool windowfocus --sync "$main_window" 2>/dev/null || true
# "Voir ou cacher l'exemple", the last item of the main window's tool bar.
click_control ActionToolBar1 -30 12
sample=$(wait_for_window '^Vous pouvez sauvegarder cet exemple') || fail "the sample window did not show"
# "Ouvrir", the last item of the sample window's tool bar.
xdotool windowfocus --sync "$sample" 2>/dev/null || true
click_control SampleToolBar -32 12
fill_file_dialog '^Ouvrir' "$files/tableau.rtf" || fail "\"Ouvrir\" in the sample window opened no file dialog"
# The warning about RTF files, then the closing message.
warning=$(answer_next_box) || fail "no warning about RTF files came"
answer_next_box "$warning" >/dev/null || fail "no closing message came"

# Into the sample's text, which then takes the keys.
xdotool windowfocus --sync "$sample" 2>/dev/null || true
click_control SampleWindow 300 300
xdotool key --clearmodifiers ctrl+a ctrl+c
copied=$files/copied.txt
copied_is_expected() {
    xclip -o -selection clipboard -t UTF8_STRING >"$copied" 2>/dev/null && cmp -s "$copied" "$files/expected.txt"
}
wait_until copied_is_expected ||
    fail "the clipboard holds '$(od -An -c "$copied")', not '$(od -An -c "$files/expected.txt")'"
html=$(xclip -o -selection clipboard -t text/html 2>/dev/null) || fail "the clipboard holds no HTML"
for tag in '<table' '<tr' '<td'; do
    [[ $html == *"$tag"* ]] || fail "the copied HTML has no $tag: $html"
done

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: a table opened from RTF in the sample, selected and copied, is on the clipboard with a tab between" \
    "cells and a line for each row, its no-break spaces kept, and as an HTML table"

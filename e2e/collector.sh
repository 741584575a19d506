# Chooses the letter A in the character grid, collects it, copies it and reads the system
# clipboard from outside the program; then presses Ctrl+C in the installed list and in the grid, which
# must leave the clipboard as it is.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

start_program "$1" "$2"
xdotool windowfocus --sync "$main_window" 2>/dev/null || true

# The cell of column 1, row 4: press, then release; the grid shows it chosen.
grid=$(look_at SG1)
# shellcheck disable=SC2046
xdotool mousemove $(grid_cell_point 1 4) mousedown 1 mouseup 1
wait_until shows_other_than SG1 "$grid" || fail "the grid did not show the letter A chosen"

click_control BtSel 90 12  # "Sélectionner 1 caractère"
click_control MemSel 120 12
xdotool key --clearmodifiers ctrl+a
click_control BEdSel 90 12 # "Le(s) Copier en mémoire"
wait_until clipboard_is A || fail "the clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)', not 'A'"

# Ctrl+C where the focus is in a list or in the grid copies nothing: the clipboard keeps the A. A key
# with something to show follows each Ctrl+C; once it shows, the Ctrl+C before it has been handled.
click_control ListInstal 100 40
grid=$(look_at SG1)
xdotool key --clearmodifiers ctrl+c Down
wait_until shows_other_than SG1 "$grid" || fail "Down in the installed list did not change the grid"
clipboard_is A ||
    fail "after Ctrl+C in the installed list the clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)', not 'A'"
grid=$(look_at SG1)
# shellcheck disable=SC2046
click_at $(grid_cell_point 2 4)
wait_until shows_other_than SG1 "$grid" || fail "the grid did not show the cell clicked chosen"
grid=$(look_at SG1)
xdotool key --clearmodifiers ctrl+c Right
wait_until shows_other_than SG1 "$grid" || fail "Right in the grid did not move the choice"
clipboard_is A || fail "after Ctrl+C in the grid the clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)', not 'A'"

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: the letter A went from the grid through the collector to the system clipboard, and stayed there through Ctrl+C in a list and in the grid"

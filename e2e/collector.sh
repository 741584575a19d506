# Chooses the letter A in the character grid, collects it, copies it and reads the system
# clipboard from outside the program; then presses Ctrl+C in the installed list and in the grid, which
# must leave the clipboard as it is.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

start_program "$1" "$2"
xdotool windowfocus --sync "$main_window" 2>/dev/null || true

# The cell of column 1, row 4: press, then release.
# shellcheck disable=SC2046
xdotool mousemove $(grid_cell_point 1 4) sleep 0.1 mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 0.2

click_control BtSel 90 12  # "Sélectionner 1 caractère"
click_control MemSel 120 12
xdotool key --clearmodifiers ctrl+a
sleep 0.2
click_control BEdSel 90 12 # "Le(s) Copier en mémoire"

copied=$(xclip -o -selection clipboard 2>/dev/null || true)
[ "$copied" = "A" ] || fail "the clipboard holds '$copied', not 'A'"

# Ctrl+C where the focus is in a list or in the grid copies nothing: the clipboard keeps the A.
click_control ListInstal 100 40
xdotool key --clearmodifiers ctrl+c
sleep 0.2
copied=$(xclip -o -selection clipboard 2>/dev/null || true)
[ "$copied" = "A" ] || fail "after Ctrl+C in the installed list the clipboard holds '$copied', not 'A'"
# shellcheck disable=SC2046
click_at $(grid_cell_point 2 4)
xdotool key --clearmodifiers ctrl+c
sleep 0.2
copied=$(xclip -o -selection clipboard 2>/dev/null || true)
[ "$copied" = "A" ] || fail "after Ctrl+C in the grid the clipboard holds '$copied', not 'A'"

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: the letter A went from the grid through the collector to the system clipboard, and stayed there through Ctrl+C in a list and in the grid"

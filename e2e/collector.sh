# Chooses the letter A in the character grid, collects it, copies it and reads the system
# clipboard from outside the program.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

start_program "$1"
xdotool windowfocus --sync "$main_window" 2>/dev/null || true

# The cell of column 1, row 4 of the grid (29-pixel sections from 782,105): press, then release.
xdotool mousemove 825 235 sleep 0.1 mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 0.2

click_at 1120 656 # "Sélectionner 1 caractère"
click_at 1100 625 # into the collector's box
xdotool key --clearmodifiers ctrl+a
sleep 0.2
click_at 1123 687 # "Le(s) Copier en mémoire"

copied=$(xclip -o -selection clipboard 2>/dev/null || true)
[ "$copied" = "A" ] || fail "the clipboard holds '$copied', not 'A'"

click_at 20 15
wait_for_exit
echo "PASSED: the letter A went from the grid through the collector to the system clipboard"

# Starts Glyvarin, checks its main window, clicks the installed list, shows and hides the sample
# window, and quits through the exit button.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

start_program "$1"

eval "$(xdotool getwindowgeometry --shell "$main_window")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,1254,1000" ] || fail "main window at $X,$Y size ${WIDTH}x$HEIGHT, not 0,0 1254x1000"

# An entry of the installed list: the third row.
click_at 500 170
kill -0 "$program_pid" || fail "the program ended after a click in the installed list"

# "Voir ou cacher l'exemple", on the tool bar of the panel at the top right.
click_at 1150 48
wait_for_window '^Vous pouvez sauvegarder cet exemple' >/dev/null || fail "the sample window did not show"
click_at 1150 48
wait_for_no_window '^Vous pouvez sauvegarder cet exemple' || fail "the sample window did not hide"

# The exit button at the top left.
click_at 20 15
wait_for_exit
echo "PASSED: start, list click, sample shown and hidden, quit with status 0"

# Starts Glyvarin, checks its main window, chooses another family in the installed list and sees the
# character grid change, shows the sample window (inside the screen) and hides it, quits through the
# exit button, and checks that the program wrote nothing on its standard error.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

# As a desktop session starts it: a UTF-8 locale that is not French (whether or not the French one is
# generated).
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE LC_NUMERIC LC_TIME LC_MONETARY LC_MESSAGES
start_program "$1" "$2"
[ "$window_x,$window_y,$window_width,$window_height" = "0,0,1254,1000" ] ||
    fail "main window at $window_x,$window_y size ${window_width}x$window_height, not 0,0 1254x1000"

# Into the installed list, on its first entry, which is already chosen; then the type-ahead chooses
# "DejaVu Serif" (from fonts-dejavu-core, which the setup installs) wherever it stands in the list.
shown_before=$(look_at SG1) || fail "the screen could not be read"
click_control ListInstal 20 6
xdotool type --delay 60 "DejaVu Serif"
wait_until shows_other_than SG1 "$shown_before" || true
shown_after=$(look_at SG1 "${TMPDIR:-/tmp}/glyvarin-e2e-grid.png")
kill -0 "$program_pid" || fail "the program ended after choosing a family in the installed list"
[ "$shown_before" != "$shown_after" ] ||
    fail "the character grid looks the same after choosing DejaVu Serif (see ${TMPDIR:-/tmp}/glyvarin-e2e-grid.png)"

# "Voir ou cacher l'exemple", the last item of the tool bar at the panel's top right.
click_control ActionToolBar1 -30 12
sample=$(wait_for_window '^Vous pouvez sauvegarder cet exemple') || fail "the sample window did not show"
# Designed at 660, 131 for a wider screen: on this 1280-pixel one it stands just inside the right edge.
eval "$(xdotool getwindowgeometry --shell "$sample")"
[ "$X,$Y,$WIDTH" = "583,131,697" ] || fail "the sample window is at $X,$Y, ${WIDTH} wide, not at 583,131 inside the screen"
click_control ActionToolBar1 -30 12
wait_for_no_window '^Vous pouvez sauvegarder cet exemple' || fail "the sample window did not hide"

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: start, a family chosen by typing its name redraws the grid, sample shown and hidden, quit with status 0," \
    "nothing on standard error"

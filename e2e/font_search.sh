# Searches three files with Ctrl+O, typing their paths into Qt's own file dialog: a font, a file that
# is not a font, another font. Closes the one "Non Installée" box, sees two names drawn in the loaded
# list, double-clicks the second, answers "&Oui", and checks that the third file went to xdg-open.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
fonts=$3

record_xdg_open
start_program "$1" "$2"
xdotool windowfocus --sync "$main_window" 2>/dev/null || true
click_control ListInstal 20 6
xdotool key --clearmodifiers ctrl+o
fill_file_dialog '^Ouvrir' \
    "\"$fonts/glyvarin-test-sans.ttf\" \"$fonts/broken/random-bytes.ttf\" \"$fonts/glyvarin-test-mono.ttf\"" ||
    fail "Ctrl+O opened no file dialog"

answer_box '^Glyvarin$' Return || fail "no \"Non Installée\" box came"
wait_for_no_window '^Glyvarin$' || fail "the \"Non Installée\" box did not close"
wait_until bands_begin ListNonInstal 27 110 || true
kill -0 "$program_pid" || fail "the program ended during the search"

# Rows of 32 pixels: two names drawn, nothing below them.
rows=$(look_at ListNonInstal --bands 27 "${TMPDIR:-/tmp}/glyvarin-e2e-loaded.png")
[ "${rows:0:3}" = "110" ] || fail "the loaded list's rows read '$rows', not two names (see ${TMPDIR:-/tmp}/glyvarin-e2e-loaded.png)"

# shellcheck disable=SC2046
xdotool mousemove $(control_point ListNonInstal 60 48) click --repeat 2 --delay 80 1
answer_box '^Confirmer$' Return || fail "the double-click asked nothing"
wait_for_opened || true
[ "$(cat "$opened" 2>/dev/null)" = "file://$fonts/glyvarin-test-mono.ttf" ] ||
    fail "xdg-open got '$(cat "$opened" 2>/dev/null)', not the third file"

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: three files searched, one refused, two names listed, the third file handed to xdg-open"

# Starts Glyvarin with URW Gothic's Book and Demi files and DejaVu Sans ExtraLight named on its command
# line, and reads the loaded list from the screen: a click on the highlighted first name applies it; the two
# "URW Gothic" rows, named alike as Windows names them, show two faces (Demi far darker than Book); then
# chooses each and sees the character grid follow.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
fonts=$3

program_arguments=("$fonts/faces/URWGothic-Book.otf" "$fonts/faces/URWGothic-Demi.otf"
    "$fonts/faces/DejaVuSans-ExtraLight.ttf")
start_program "$1" "$2"
wait_until bands_begin ListNonInstal 27 111 || fail "the loaded list does not show three names"

# Rows of 32 pixels from the list's top, inside its frame.
row_darkness() {
    read -r left top _ _ <<<"${layout[ListNonInstal]}"
    "$grab_tool" $((window_x + left + 2)) $((window_y + top + 2 + 32 * $1)) 300 32 --darkness
}
# The load highlights the first name without applying it; a click on that name applies it.
grid_before=$(look_at SG1)
click_control ListNonInstal 60 16
wait_until shows_other_than SG1 "$grid_before" || fail "a click on the highlighted loaded name left the grid as it was"
# The rows as drawn with no entry chosen: the list chooses its first entry, drawn in the highlight.
grid_before=$(look_at SG1)
click_control ListNonInstal 60 $((32 * 2 + 16))
wait_until shows_other_than SG1 "$grid_before" || true
book=$(row_darkness 0)
demi=$(row_darkness 1)
[ "$book" -gt 50 ] || fail "the first \"URW Gothic\" row is blank ($book)"
[ $((demi * 10)) -gt $((book * 12)) ] ||
    fail "the two \"URW Gothic\" rows look alike (Book $book, Demi $demi): Demi is not shown in its own face"

grid_darkness() {
    read -r left top _ _ <<<"${layout[SG1]}"
    # The cells of "A" to "O", row 4 of the grid.
    "$grab_tool" $((window_x + left + 2 + 29)) $((window_y + top + 2 + 29 * 4)) $((29 * 15)) 28 --darkness
}
# choose ROW: clicks that row of the loaded list and waits for the grid to change.
choose() {
    local before
    before=$(look_at SG1)
    click_control ListNonInstal 60 $((32 * $1 + 16))
    wait_until shows_other_than SG1 "$before" || fail "the grid did not change for row $1"
}
choose 0
grid_book=$(grid_darkness)
choose 1
grid_demi=$(grid_darkness)
choose 2
grid_light=$(grid_darkness)
[ $((grid_demi * 10)) -gt $((grid_book * 12)) ] || fail "the grid shows Demi as Book ($grid_demi vs $grid_book)"
[ $((grid_light * 10)) -lt $((grid_book * 8)) ] || fail "the grid shows DejaVu Sans ExtraLight too dark ($grid_light vs $grid_book)"

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: URW Gothic Book and Demi drawn apart under one name (ink $book, $demi); grid $grid_book, $grid_demi, $grid_light"

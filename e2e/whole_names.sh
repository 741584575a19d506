# Starts Glyvarin with one more font installed, "0 Glyvarin Test Tall", which comes first in the installed list:
# DejaVu Sans's glyphs on a line that rises 1.3 em above its baseline, as faces with room for stacked accents do.
# Its row, measured in the application's face, is lower than that line: drawn from the row's top-left corner, the
# name would stand low and lose its lower part to the row's foot; it is drawn higher, its letters reaching the
# upper part of the row. Read from the screen once the next entry is chosen, so that the first is not highlighted.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
fonts=$3

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
cat >"$config/fonts.conf" <<CONF
<?xml version="1.0"?>
<fontconfig><include ignore_missing="yes">/etc/fonts/fonts.conf</include><dir>$fonts/tall</dir>
<cachedir>$config/cache</cachedir></fontconfig>
CONF
export FONTCONFIG_FILE=$config/fonts.conf
start_program "$1" "$2"

# The first row's top part, inside the list's frame: a third of the application face's line at the list's size.
first_row_top() {
    read -r left top _ _ <<<"${layout[ListInstal]}"
    "$grab_tool" $((window_x + left + 2)) $((window_y + top + 2)) 300 9 --darkness
}
upper_part_inked() { [ "$(first_row_top)" -gt 0 ]; }
click_control ListInstal 60 6
xdotool key --clearmodifiers Down
wait_until upper_part_inked ||
    fail "the tall face's name stands low in its row: nothing in the row's upper part ($(first_row_top))"
shown=$(first_row_top)

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: the tall face's name drawn high enough to show whole in its row (ink $shown in its upper part)"

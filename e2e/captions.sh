# Starts Glyvarin and reads its captions from the screen as drawn by the X server: each caption shows
# (ink within its control) and is whole (no ink in its control's last column, where a cut caption
# ends), and a plain gap separates each size spinner from the "Total:" after it.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

start_program "$1" "$2"
wait_until bands_begin ListInstal 10 1 || fail "the installed list shows nothing"

# Name, left, top, width and height from the window's top left (the panel's labels with its offset).
captions=(
    "Polices  Non Installées:544 67 171 21"
    "Taille: (non installées):729 71 32 17"
    "Total: (non installées):811 71 31 17"
    "Polices  Installées:923 67 134 21"
    "Taille: (installées):1080 71 32 17"
    "Total: (installées):1162 71 31 17"
    "Charge un texte:407 37 114 25"
    "Informations:824 586 99 21"
    "Copie de symbole(s):1040 586 155 21"
    "Sélectionner 1 caractère:1027 644 186 25"
    "Le(s) Copier en mémoire:1033 675 180 25"
    "Effacer la sélection:1020 706 169 25"
)
grab() { "$grab_tool" $((window_x + $1)) $((window_y + $2)) "$3" "$4" --ink; }
for caption in "${captions[@]}"; do
    name=${caption%%:*}
    read -r left top width height <<<"${caption##*:}"
    [ "$(grab "$left" "$top" "$width" "$height")" = 1 ] || fail "\"$name\" is not drawn"
    [ "$(grab $((left + width - 1)) "$top" 1 "$height")" = 0 ] ||
        fail "\"$name\" runs to its control's right edge: it is cut"
done
# Between each spinner (ending at 808 and 1159) and its "Total:".
for gap in 808 1159; do
    [ "$(grab "$gap" 71 3 17)" = 0 ] || fail "a spinner touches the \"Total:\" at x=$gap"
done

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: ${#captions[@]} captions drawn whole, and the spinners stand apart from \"Total:\""

# Starts Glyvarin as a file manager's "Open with" would, with font files named on its command line: a
# path holding a blank, accents and quotes, a file that is not a font, and a file: URL of a font in a
# folder whose name holds "#", "%", a blank and an accent. Closes the one "Non Installée" box, sees two
# names drawn in the loaded list, and checks by the hand-off that the second name came from the URL's
# file, its path whole.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
fonts=$3

odd_folder="$fonts/dossier #2 à 100 %"
odd_font="$odd_folder/Police « ré » 'n°3'.ttf"
[ -f "$odd_font" ] || fail "the test font '$odd_font' is missing"
# The URL as a desktop passes it: the folder and the name each byte-encoded.
encode() {
    local text=$1 out='' i char
    local LC_ALL=C
    for ((i = 0; i < ${#text}; i++)); do
        char=${text:i:1}
        case $char in
        [A-Za-z0-9/._~-]) out+=$char ;;
        *) out+=$(printf '%%%02X' "'$char") ;;
        esac
    done
    echo "$out"
}
odd_url="file://$(encode "$odd_font")"

record_xdg_open
program_arguments=("$fonts/Police d'essai « accentuée » \"été\".ttf" "$fonts/broken/random-bytes.ttf" "$odd_url")
start_program "$1" "$2"
answer_box '^Glyvarin$' Return || fail "no \"Non Installée\" box came"
wait_for_no_window '^Glyvarin$' || fail "the \"Non Installée\" box did not close"
wait_until bands_begin ListNonInstal 27 110 || true
kill -0 "$program_pid" || fail "the program ended while loading its files"

# Rows of 32 pixels: two names drawn, nothing below them.
rows=$(look_at ListNonInstal --bands 27 "${TMPDIR:-/tmp}/glyvarin-e2e-opened.png")
[ "${rows:0:3}" = "110" ] || fail "the loaded list's rows read '$rows', not two names (see ${TMPDIR:-/tmp}/glyvarin-e2e-opened.png)"

# shellcheck disable=SC2046
xdotool mousemove $(control_point ListNonInstal 60 48) click --repeat 2 --delay 80 1
answer_box '^Confirmer$' Return || fail "the double-click asked nothing"
wait_for_opened || fail "the hand-off opened nothing"
url=$(cat "$opened")
decoded=$(printf '%b' "${url//%/\\x}")
[ "$decoded" = "file://$odd_font" ] || fail "xdg-open got '$url', not the file of the URL given"

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: three files named on the command line, one refused, two names listed, the URL's file handed on whole"

# Clicks "Charge un texte", types the path of a UTF-8 file of accented French text into Qt's file
# dialog, closes the closing message, and sees the sample window shown.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

text_dir=$(mktemp -d)
printf 'Voix ambiguë d’un cœur qui au zéphyr préfère les jattes de kiwis.\n' >"$text_dir/texte-francais.txt"

start_program "$1" "$2"
load_text "$text_dir/texte-francais.txt"
wait_until bands_begin SampleWindow 1 1 || fail "the sample window shows nothing"
look_at SampleWindow "${TMPDIR:-/tmp}/glyvarin-e2e-sample.png" >/dev/null || true
kill -0 "$program_pid" || fail "the program ended after loading the text"

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: a UTF-8 text loaded through Qt's file dialog, the closing message closed, the sample window shown"

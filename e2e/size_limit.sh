# Saves the installed list under a file-size limit (ulimit -f) smaller than the list: the program is not
# ended by the limit's signal but shows its error box, leaves no file behind, and goes on.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

out_dir=$(mktemp -d)
# No byte at all: the list of any machine is longer.
(ulimit -f 0 && exec bash -c ':') || { echo "SKIPPED: no file-size limit can be set here"; exit 77; }

ulimit -f 0
start_program "$1" "$2"
save_installed_list "$out_dir/polices.txt"
wait_for_window '^Glyvarin$' >/dev/null || fail "no error box came (the program ended: $(kill -0 "$program_pid" 2>&1 || echo gone))"
kill -0 "$program_pid" 2>/dev/null || fail "the program was ended by the limit"
[ -z "$(ls -A "$out_dir")" ] || fail "files were left: $(ls -A "$out_dir")"
answer_box '^Glyvarin$' Return || fail "the error box did not take the keyboard"
wait_for_no_window '^Glyvarin$' || fail "the error box did not close"
click_control BQuitte 12 11
wait_for_exit
echo "PASSED: a list longer than the file-size limit: the error box, no file left, and the program went on"

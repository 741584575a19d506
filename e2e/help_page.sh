# Starts Glyvarin from a folder whose name holds a blank and an accented letter, clicks the help
# button, and checks that xdg-open got the file: URL of that folder's Glyvarin.html, as one argument.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

record_xdg_open
start_dir="$(mktemp -d)/aide été"
mkdir -p "$start_dir"

start_program "$1" "$2" "$start_dir"
xdotool windowfocus --sync "$main_window" 2>/dev/null || true
click_control Aid 13 11
wait_for_opened || fail "the help button opened nothing"

[ "$(wc -l <"$opened")" -eq 1 ] || fail "xdg-open got $(wc -l <"$opened") arguments: $(tr '\n' '|' <"$opened")"
url=$(cat "$opened")
case $url in
*' '*) fail "the URL holds a blank: $url" ;;
esac
decoded=$(printf '%b' "${url//%/\\x}")
[ "$decoded" = "file://$start_dir/Glyvarin.html" ] || fail "xdg-open got '$url', not the help page of '$start_dir'"

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: the help page of '$start_dir' went to xdg-open as $url"

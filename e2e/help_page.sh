# Starts Glyvarin from a folder whose name holds a blank and an accented letter and that holds a
# Glyvarin.html, clicks the help button, and checks that xdg-open got the file: URL of that page, as
# one argument. Then starts it from a folder with no page and checks that the page built beside the
# program went to xdg-open, and that the page and its picture are there.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

record_xdg_open
start_dir="$(mktemp -d)/aide été"
mkdir -p "$start_dir"
echo '<p>Aide locale</p>' >"$start_dir/Glyvarin.html"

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

# From a folder without a page, as from the menu (the home folder): the page beside the program.
: >"$opened"
main_window=
start_program "$1" "$2" "$(mktemp -d)"
click_control Aid 13 11
wait_for_opened || fail "the help button opened nothing from a folder without a page"
installed=$(realpath "$(dirname "$1")/../share/glyvarin/Glyvarin.html")
url=$(cat "$opened")
[ "$(printf '%b' "${url//%/\\x}")" = "file://$installed" ] || fail "xdg-open got '$url', not the page '$installed'"
grep -q '<title>Aide de Glyvarin</title>' "$installed" || fail "'$installed' is not the help page"
[ -s "$(dirname "$installed")/glyvarin.png" ] || fail "the help page's picture is missing"
click_control BQuitte 12 11
wait_for_exit
echo "PASSED: the help page of '$start_dir', then the page beside the program, went to xdg-open"

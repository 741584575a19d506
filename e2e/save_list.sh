# Chooses "Que voulez-vous Sauver ?" then "Sauve la liste des polices installées", types a path into
# Qt's save dialog, and reads the file from outside: "Default" and every family of the list, ordered
# ignoring case, each line ended by CR LF.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

out_dir=$(mktemp -d)
saved="$out_dir/polices.txt"

start_program "$1" "$2"
save_installed_list "$saved"
for _ in $(seq 50); do
    [ -s "$saved" ] && break
    sleep 0.1
done
[ -s "$saved" ] || fail "no file was written at $saved"

lines=$(wc -l <"$saved")
[ "$(grep -c $'\r$' "$saved")" -eq "$lines" ] || fail "not every line ends with CR LF"
[ "$(tail -c 2 "$saved" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the file does not end with CR LF"
tr -d '\r' <"$saved" >"$out_dir/lines"
grep -qx 'Default' "$out_dir/lines" || fail "\"Default\" is not in the list"
LC_ALL=C.UTF-8 sort -f -c "$out_dir/lines" 2>/dev/null || fail "the families are not ordered ignoring case"
# Every family fontconfig lists (its first name) is there.
while IFS= read -r family; do
    grep -qxF "$family" "$out_dir/lines" || fail "the family \"$family\" is missing"
done < <(fc-list : family | cut -d, -f1 | sort -u)

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: the installed list saved through Qt's dialog: $lines families, ordered ignoring case, CR LF"

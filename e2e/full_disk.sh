# Saves the installed list over a file on a disk that is full: the program shows its error box (whose text,
# "Erreur à l'enregistrement du flux.", the document tests check), the old file is there byte for byte with
# nothing beside it, and the program goes on. The disk is a small file system of its own, which only root
# may mount: elsewhere the test is skipped.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

disk=$(mktemp -d)
if ! mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null; then
    echo "SKIPPED: a small file system cannot be mounted here (the test needs root)"
    exit 77
fi
trap 'umount -l "$disk" 2>/dev/null || true' EXIT
printf 'la liste d'"'"'avant\r\n' >"$disk/liste.txt"
before=$(mktemp)
cp "$disk/liste.txt" "$before"
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true

start_program "$1" "$2"
save_installed_list "$disk/liste.txt"

# The error box bears the program's title.
wait_for_window '^Glyvarin$' >/dev/null || fail "no error box came"
cmp -s "$before" "$disk/liste.txt" || fail "the old file was changed"
[ "$(ls -A "$disk" | tr '\n' ' ')" = "filler liste.txt " ] || fail "other files were left: $(ls -A "$disk")"
answer_box '^Glyvarin$' Return || fail "the error box did not take the keyboard"
wait_for_no_window '^Glyvarin$' || fail "the error box did not close"

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: a list saved over a file on a full disk: the error box, and the old file kept byte for byte"

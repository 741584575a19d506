#!/usr/bin/env bash
# Runs the test command (scripts/test.sh) on a fresh minimal root of the other Debian release the program is
# made for: Debian 13 on a Debian 12 machine, Debian 12 on a Debian 13 one. The root is made with debootstrap,
# the project's committed HEAD is cloned into it (with the shared folder beside it, when there is one), and
# the command runs there as it would on a new machine, with CI=true. Needs root (debootstrap, chroot) and
# Debian's package mirror. scripts/test.sh calls it under CI=true; the run inside calls nothing further.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" = 0 ] || { echo "test-on-other-release.sh: needs root (debootstrap and chroot)" >&2; exit 2; }
case $(. /etc/os-release && echo "${VERSION_CODENAME:-}") in
bookworm) suite=trixie name="Debian 13" ;;
trixie) suite=bookworm name="Debian 12" ;;
*) echo "test-on-other-release.sh: this is neither Debian 12 nor Debian 13" >&2; exit 2 ;;
esac
. "$top/scripts/fresh_root.sh"
root=$(mktemp -d "${TMPDIR:-/tmp}/glyvarin-$suite.XXXXXX")
trap 'fresh_root_remove "$root"' EXIT
echo "== $name"
fresh_root_make "$suite" "$root" ca-certificates,git
mkdir -p "$root/src"
git clone -q "$top" "$root/src/$(basename "$top")"
[ -d "$top/../shared" ] && cp -r "$top/../shared" "$root/src/shared"
echo "== the test command on the fresh $name root, commit $(git -C "$top" rev-parse --short HEAD)"
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 CI=true GLYVARIN_OTHER_RELEASE_RUN=1 bash -c "cd /src/$(basename "$top") && bash scripts/test.sh" </dev/null

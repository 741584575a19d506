# install_on_fresh_root.sh PACKAGEDIR: in a minimal root of the Debian release the package was built on,
# made with debootstrap, installs the package with apt-get (which must pull every runtime dependency),
# checks that the desktop lists Glyvarin among the programs for each font type, then starts the installed
# program with a font file under Xvfb and waits for its main window. Runs only under CI=true: it
# downloads a system.
set -euo pipefail
if [ "${CI:-}" != "true" ]; then
    echo "SKIPPED: installing the package on a fresh Debian root runs only under CI=true"
    exit 77
fi
[ "$(id -u)" = 0 ] || { echo "SKIPPED: needs root (debootstrap and chroot)"; exit 77; }
deb=$(ls "$1"/*.deb)
. "$(dirname "$0")/../../scripts/fresh_root.sh"
root=$(mktemp -d "${TMPDIR:-/tmp}/glyvarin-root.XXXXXX")
trap 'fresh_root_remove "$root"' EXIT
# The release the package was built on: its dependencies are that release's.
fresh_root_make "$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")" "$root"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" >"$root/tmp/install.log" 2>&1 ||
    { tail -30 "$root/tmp/install.log"; echo "FAILED: apt-get could not install the package"; exit 1; }
echo "installed: $(in_root dpkg-query -W -f='${Package} ${Version}' glyvarin)"
# The file types of the menu entry, as a desktop sees them: desktop-file-utils makes the cache that
# GLib's "Open with" reads, gio lists the programs of a type.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends desktop-file-utils \
    libglib2.0-bin >"$root/tmp/mime.log" 2>&1 || { tail -20 "$root/tmp/mime.log"; exit 1; }
for type in font/ttf font/otf font/collection font/woff font/woff2 application/x-font-type1 application/x-font-ttf \
    application/x-font-otf application/font-woff; do
    programs=$(in_root gio mime "$type" 2>&1 || true)
    grep -q 'fr.glyvarin.Glyvarin.desktop' <<<"$programs" ||
        { echo "$programs"; echo "FAILED: Glyvarin is not among the programs for $type"; exit 1; }
done
echo "Glyvarin is among the programs for every font type"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth xdotool \
    >"$root/tmp/xvfb.log" 2>&1 || { tail -20 "$root/tmp/xvfb.log"; exit 1; }
cat >"$root/tmp/look.sh" <<'SCRIPT'
cd /tmp
Glyvarin /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf & pid=$!
for _ in $(seq 100); do
    if xdotool search --onlyvisible --name '^Glyvarin$' >/dev/null 2>&1; then
        echo "the main window is shown"
        kill $pid
        exit 0
    fi
    sleep 0.2
done
kill $pid 2>/dev/null
exit 1
SCRIPT
in_root xvfb-run -a -s "-screen 0 1280x1024x24" sh /tmp/look.sh ||
    { echo "FAILED: the installed program showed no main window"; exit 1; }
echo "PASSED: apt-get installed the package with its dependencies on a fresh $(. "$root/etc/os-release" && echo "$PRETTY_NAME"), Glyvarin opens font files, and started with one"

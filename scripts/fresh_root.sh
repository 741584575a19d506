# Functions for the scripts that make a fresh minimal Debian root (sourced, not run): the test that installs
# the package on one, and the run of the test command on the other release.

# fresh_root_make SUITE ROOT [PACKAGE,...]: makes a minimal root of SUITE in the folder ROOT with debootstrap,
# from the machine's own mirror, with the packages named besides; mounts /proc, /sys and /dev in it.
fresh_root_make() {
    local suite=$1 root=$2 include=${3:-} mirror
    # The machine's own mirror, from either form of apt's sources (a minimal root has only the older one).
    mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1 || true)
    [ -n "$mirror" ] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
    echo "making a minimal Debian root ($suite) in $root from $mirror"
    command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
    debootstrap --variant=minbase ${include:+--include=$include} "$suite" "$root" "$mirror" >"$root.log" 2>&1 ||
        { tail -20 "$root.log"; return 1; }
    rm -f "$root.log"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
}

# fresh_root_remove ROOT: unmounts what fresh_root_make mounted and removes the root; never while anything is
# still mounted inside, since a bound /dev would go with it.
fresh_root_remove() {
    local root=$1 mount
    for mount in dev sys proc; do
        umount -R "$root/$mount" 2>/dev/null || umount -R -l "$root/$mount" 2>/dev/null || true
    done
    grep -q " $root/" /proc/self/mounts || rm -rf "$root"
}

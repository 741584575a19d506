#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Glyvarin need.
# Only missing packages are installed; through sudo when not run as root.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-translations-l10n libgl-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev
    libgtest-dev libgmock-dev
    fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-urw-base35 woff-tools woff2 eot-utils t1utils
    fonts-lyx fonts-oflb-asana-math
    xvfb xauth xdotool xclip x11-utils poppler-utils fontconfig
    desktop-file-utils appstream dpkg-dev file debootstrap clang-format
    e2fsprogs # chattr: the tests lock files and folders against root too
)
for option in "$@"; do
    case $option in
    --with-fuzz)
        # libFuzzer and the sanitizers' runtimes come with the LLVM release that Debian's clang is.
        llvm=$(. /etc/os-release && case ${VERSION_ID:-} in 12) echo 14 ;; 13) echo 19 ;; esac)
        [ -n "$llvm" ] || llvm=$(apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9]*\)$/\1/p' | head -n 1)
        packages+=(clang "libclang-rt-${llvm:?which clang this release has is unknown}-dev")
        ;;
    --with-clang) packages+=(clang) ;;
    --with-bench) packages+=(libbenchmark-dev libxdamage-dev dbus at-spi2-core python3-gi) ;;
    --with-font-packages) packages+=(fonts-noto-extra fonts-noto-ui-extra fonts-texgyre fonts-urw-base35) ;;
    *) echo "usage: setup-debian.sh [--with-clang] [--with-fuzz] [--with-bench] [--with-font-packages]" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"

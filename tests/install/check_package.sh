# check_package.sh BUILD OUTDIR: makes the Debian package of the build with CPack into OUTDIR and checks
# what it holds and what it depends on.
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
echo "package: $deb"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
echo "$contents"
for file in ./usr/bin/Glyvarin ./usr/share/applications/fr.glyvarin.Glyvarin.desktop \
    ./usr/share/metainfo/fr.glyvarin.Glyvarin.metainfo.xml ./usr/share/doc/glyvarin/copyright \
    ./usr/share/glyvarin/Glyvarin.html ./usr/share/glyvarin/glyvarin.png; do
    grep -qx "$file" <<<"$contents" || { echo "FAILED: the package lacks $file"; exit 1; }
done
for size in 16 24 32 48 64 128 256; do
    icon=./usr/share/icons/hicolor/${size}x${size}/apps/fr.glyvarin.Glyvarin.png
    grep -qx "$icon" <<<"$contents" || { echo "FAILED: the package lacks $icon"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Found by dpkg-shlibdeps, and what Qt loads at run time.
for package in libqt6widgets6 libqt6gui6 libqt6core6 libqt6printsupport6 qt6-qpa-plugins qt6-translations-l10n \
    fonts-liberation2; do
    grep -q "$package" <<<"$depends" || { echo "FAILED: the package does not depend on $package"; exit 1; }
done
echo "PASSED: the package holds the program, its desktop files, icons and help page, and names its dependencies"

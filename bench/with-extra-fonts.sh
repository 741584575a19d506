#!/usr/bin/env bash
# Runs a command while fontconfig, and so Qt, sees the machine's fonts plus COUNT extra families named
# "Glyvarin Bench 0001", "Glyvarin Bench 0002", ... (renamed copies of DejaVu Sans).
#
#   bench/with-extra-fonts.sh COUNT COMMAND [ARG...]
#
#   bench/with-extra-fonts.sh 2000 build/src/Glyvarin                 # the program with 2,000 more families
#   bench/with-extra-fonts.sh 0 build/bench/some_bench                 # same set-up, the machine's fonts only
#   bench/with-extra-fonts.sh 2000 sh -c 'fc-list : family | wc -l'    # what fontconfig sees
#
# The build folder is $GLYVARIN_BUILD_DIR, or build/ at the top of the tree; it must be configured. The tool
# glyvarin-font-copies is built there when missing. The fonts are kept in BUILD/bench-fonts/COUNT/fonts and made
# only when that set is missing or was left incomplete; delete the folder to make them anew.
#
# COMMAND runs with FONTCONFIG_FILE set to BUILD/bench-fonts/COUNT/fonts.conf, which includes the machine's
# /etc/fonts/fonts.conf, adds the extra folder and keeps fontconfig's caches in BUILD/bench-fonts/COUNT/cache.
# Those caches are brought up to date before COMMAND starts, so that what COMMAND's run measures is the program,
# not fontconfig scanning thousands of new files. COMMAND also gets GLYVARIN_BENCH_EXTRA_FAMILIES=COUNT.
# The script ends with COMMAND's exit status.
set -euo pipefail

usage() {
    sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0" >&2
    exit 2
}

[ $# -ge 2 ] || usage
count=$1
shift
[[ $count =~ ^[0-9]+$ ]] || { echo "with-extra-fonts.sh: COUNT must be a whole number, not '$count'" >&2; exit 2; }
count=$((10#$count))

top=$(cd "$(dirname "$0")/.." && pwd)
build=${GLYVARIN_BUILD_DIR:-$top/build}
source_font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
prefix="Glyvarin Bench"

if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "with-extra-fonts.sh: $build is not a configured build folder (run scripts/build.sh, or set" \
         "GLYVARIN_BUILD_DIR)" >&2
    exit 1
fi
# fontconfig resolves the paths of FONTCONFIG_FILE's folders from where the command runs, so they are made whole.
build=$(cd "$build" && pwd)
set_dir=$build/bench-fonts/$count
fonts=$set_dir/fonts
config=$set_dir/fonts.conf
[ -f "$source_font" ] || { echo "with-extra-fonts.sh: $source_font is missing: install fonts-dejavu-core" >&2; exit 1; }

mkdir -p "$set_dir"
# Two benchmarks started together must not both write the same set.
exec 9>"$set_dir/.lock"
flock 9

if [ "$count" -gt 0 ] && [ ! -f "$set_dir/.complete" ]; then
    tool=$build/tools/font_copies/glyvarin-font-copies
    [ -x "$tool" ] || cmake --build "$build" --target glyvarin-font-copies >&2
    rm -rf "$fonts" "$set_dir/cache"
    echo "with-extra-fonts.sh: making $count families in $fonts" >&2
    "$tool" many "$source_font" "$fonts" "$count" "$prefix"
    touch "$set_dir/.complete"
fi

xml_escape() {
    local text=$1
    text=${text//&/&amp;}
    text=${text//</&lt;}
    text=${text//>/&gt;}
    printf '%s' "$text"
}

extra_dir=""
[ "$count" -gt 0 ] && extra_dir="  <dir>$(xml_escape "$fonts")</dir>"
cat >"$config.new" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- Written by bench/with-extra-fonts.sh: the machine's fonts plus $count extra families. -->
<fontconfig>
  <!-- First, so that fontconfig writes its caches here and never into the machine's cache folders. -->
  <cachedir>$(xml_escape "$set_dir/cache")</cachedir>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
$extra_dir
</fontconfig>
EOF
mv "$config.new" "$config"
export FONTCONFIG_FILE=$config

# Without arguments fc-cache rebuilds only the caches that are missing or stale: quick after the first run.
fc-cache
found=$(fc-list : family | grep -c "^$prefix [0-9]*$" || true)
if [ "$found" -ne "$count" ]; then
    echo "with-extra-fonts.sh: fontconfig lists $found families named '$prefix NNNN', not $count;" \
         "delete $set_dir and try again" >&2
    exit 1
fi
flock -u 9
exec 9>&-

export GLYVARIN_BENCH_EXTRA_FAMILIES=$count
exec "$@"

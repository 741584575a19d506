#!/usr/bin/env bash
# Builds Glyvarin with its tests and runs every test twice: as the program runs, and with the program's own
# fontconfig functions switched off (GLYVARIN_NO_FONTCONFIG_PATCHES=1), where fontconfig answers every call
# itself. The second pass leaves out the checks that start no program of ours (the code's layout) and the
# package installed on a fresh root, which runs the program only to see it start. CTest prints each summary.
#
# Under CI=true, the builds take every compiler warning as an error; then the whole project, tests included, is
# also built with clang, and the same command runs on a fresh root of the other Debian release the program is
# made for (scripts/test-on-other-release.sh), where it does neither.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
cd "$top/build"
ctest --output-on-failure -j "$(nproc)" --timeout 120
echo "== again, with the program's fontconfig functions switched off"
GLYVARIN_NO_FONTCONFIG_PATCHES=1 ctest --output-on-failure -j "$(nproc)" --timeout 120 -E '^(style\.|install\.)'
if [ "${CI:-}" = true ] && [ -z "${GLYVARIN_OTHER_RELEASE_RUN:-}" ]; then
    echo "== the whole project built with clang"
    bash "$top/scripts/setup-debian.sh" --with-clang
    CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-clang" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
    cmake --build "$top/build-clang"
    bash "$top/scripts/test-on-other-release.sh"
fi

#!/usr/bin/env bash
# Builds the Debian package of Glyvarin in build-package/ (Release, no tests) and prints its path.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup-debian.sh"
cmake -S "$top" -B "$top/build-package" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build-package"
(cd "$top/build-package" && cpack -G DEB >/dev/null)
ls "$top"/build-package/glyvarin_*.deb

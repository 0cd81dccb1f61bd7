#!/usr/bin/env bash
# Builds the Debian package of the game: pinata-pop_<version>_<arch>.deb in the current
# folder's out/ (or $OUT_DIR). Its library dependencies are computed by dpkg-shlibdeps.
#   scripts/package.sh
#   sudo apt install ./out/pinata-pop_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build-package}
OUT_DIR=$(realpath -m "${OUT_DIR:-out}")
# Installed under /usr: the executable in /usr/bin, the assets in /usr/share/pinata-pop.
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target pinata-pop
mkdir -p "$OUT_DIR"
(cd "$BUILD_DIR" && cpack -G DEB -B "$OUT_DIR" >/dev/null)
rm -rf "$OUT_DIR/_CPack_Packages"
ls "$OUT_DIR"/pinata-pop_*.deb

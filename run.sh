#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; flags go to the game
# (./run.sh --help lists them).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target pinata-pop
exec "$BUILD_DIR/pinata-pop" "$@"

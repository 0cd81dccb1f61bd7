#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   ./test.sh            all tests
#   ./test.sh -R Pool    only tests matching a pattern (passed to ctest)
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# A new build folder uses Ninja (it starts each target's files as soon as their headers are
# ready, not after the libraries below it are linked); an existing one keeps its generator.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DPINATA_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
cd "$BUILD_DIR"
# No display is needed: rendering tests draw off-screen, sound uses the null backend.
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Each run keeps its temporary files in a folder of its own, so two suites running at once
# (two checkouts on one machine) never write the same fixed-name screenshot or file.
TMPDIR=$(mktemp -d /tmp/pinata-ctest-XXXXXX)
export TMPDIR TEST_TMPDIR="$TMPDIR/"
trap 'rm -rf "$TMPDIR"' EXIT
ctest --output-on-failure -j"$(nproc)" "$@"

#!/usr/bin/env bash
# Builds and runs every benchmark (bench/*.cpp); pass a filter to run only some:
#   bench/run.sh tween
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build-bench}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
for src in bench/*.cpp; do
  name=$(basename "$src" .cpp)
  [[ -n "${1:-}" && "$name" != *"$1"* ]] && continue
  cmake --build "$BUILD_DIR" -j"$(nproc)" --target "bench_$name" >/dev/null
  echo "== $name"
  "$BUILD_DIR/bench_$name" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done

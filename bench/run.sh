#!/usr/bin/env bash
# Builds and runs every benchmark (bench/*.cpp), then prints the table of performance goals
# with each measured figure against its goal (bench/summary.py); pass a filter to run only
# some (no table then):
#   bench/run.sh                 everything and the table
#   bench/run.sh tween           only the benchmarks whose file name contains "tween"
#   bench/run.sh --build-time    everything, the table, and a clean ./test.sh on two cores
# The window benchmarks need a display; without one they run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build-bench}
filter=""
summary_args=()
for a in "$@"; do
  if [[ "$a" == "--build-time" ]]; then summary_args+=(--build-time); else filter="$a"; fi
done
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
results="$BUILD_DIR/bench-results"
mkdir -p "$results"
[[ -z "$filter" ]] && cmake --build "$BUILD_DIR" -j"$(nproc)" --target pinata-pop >/dev/null
for src in bench/*.cpp; do
  name=$(basename "$src" .cpp)
  [[ -n "$filter" && "$name" != *"$filter"* ]] && continue
  cmake --build "$BUILD_DIR" -j"$(nproc)" --target "bench_$name" >/dev/null
  echo "== $name"
  if [[ "$name" == window_bench ]]; then
    # A real window: each benchmark in a process of its own (peak memory is per process).
    run=()
    [[ -z "${DISPLAY:-}" ]] && run=(xvfb-run -a -s "-screen 0 1280x1024x24")
    for b in BM_IdleMenuWindow BM_WindowSession20Rounds; do
      env -u SDL_VIDEODRIVER "${run[@]}" "$BUILD_DIR/bench_$name" --benchmark_filter="$b" \
        --benchmark_out="$results/$name.$b.json" --benchmark_out_format=json
    done
    python3 - "$results" "$name" <<'PY'
import json, sys, glob, os
out = {"benchmarks": []}
for f in sorted(glob.glob(os.path.join(sys.argv[1], sys.argv[2] + ".BM_*.json"))):
    with open(f) as h:
        out["benchmarks"] += json.load(h).get("benchmarks", [])
with open(os.path.join(sys.argv[1], sys.argv[2] + ".json"), "w") as h:
    json.dump(out, h)
PY
    continue
  fi
  "$BUILD_DIR/bench_$name" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/$name.json" --benchmark_out_format=json
done
if [[ -z "$filter" ]]; then python3 bench/summary.py "$BUILD_DIR" "${summary_args[@]}"; fi

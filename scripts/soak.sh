#!/usr/bin/env bash
# Soak run under AddressSanitizer and UndefinedBehaviorSanitizer: builds the game in its own
# folder with both, plays ROUNDS headless rounds for each of SEEDS seeds, several games at
# a time, and fails on any sanitizer report, crash, or game that stopped short.
#   scripts/soak.sh [ROUNDS] [SEEDS]        default: 40 rounds for each of 8 seeds
# Environment: SOAK_BUILD_DIR (default build-soak), SOAK_PARALLEL (games at once, default 4),
# SOAK_BUILD_JOBS (compile jobs, default 8), SOAK_TESTS=1 also runs every test under the
# sanitizers first, SOAK_SANITIZE=thread runs ThreadSanitizer instead (default build folder
# build-soak-thread). Every other seed draws off-screen (--screenshot) so the renderer and
# the fonts run too. Leaks and races of libraries we do not own are listed, each with its
# reason, in scripts/sanitizers/{lsan,tsan}.supp; nothing of ours belongs there.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
ROUNDS=${1:-40}
SEEDS=${2:-8}
SANITIZE=${SOAK_SANITIZE:-address,undefined}
if [ "$SANITIZE" = thread ]; then BUILD=${SOAK_BUILD_DIR:-build-soak-thread}; else BUILD=${SOAK_BUILD_DIR:-build-soak}; fi
PARALLEL=${SOAK_PARALLEL:-4}
JOBS=${SOAK_BUILD_JOBS:-8}

bash scripts/deps.sh
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPINATA_WERROR=OFF -DPINATA_SANITIZE="$SANITIZE" >/dev/null
if [ "${SOAK_TESTS:-0}" = 1 ]; then
  cmake --build "$BUILD" -j"$JOBS"
else
  cmake --build "$BUILD" -j"$JOBS" --target pinata-pop
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/sanitizers/lsan.supp:print_suppressions=0"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# A race's first stack is often older than the default history keeps ("failed to restore").
export TSAN_OPTIONS="halt_on_error=1:history_size=7:suppressions=$ROOT/scripts/sanitizers/tsan.supp"
REPORT='ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer|WARNING: ThreadSanitizer'

if [ "${SOAK_TESTS:-0}" = 1 ]; then
  echo "soak: every test under the sanitizers"
  (cd "$BUILD" && ctest --output-on-failure -j"$PARALLEL")
fi

OUT=$(mktemp -d "${TMPDIR:-/tmp}/pinata-soak-XXXXXX")
trap 'rm -rf "$OUT"' EXIT
echo "soak: $SEEDS seeds x $ROUNDS rounds, $PARALLEL at a time (logs in $OUT while it runs)"

play() {
  local seed=$1 extra=()
  if [ $((seed % 2)) -eq 0 ]; then extra=(--screenshot "$OUT/shot-$seed.png"); fi
  mkdir -p "$OUT/data-$seed"
  "$BUILD/pinata-pop" --headless --rounds "$ROUNDS" --seed "$seed" --data-dir "$OUT/data-$seed" "${extra[@]}" \
    >"$OUT/out-$seed.txt" 2>"$OUT/err-$seed.txt"
}

failed=0
clean=0
declare -A pids=()
seed=1
while [ $seed -le "$SEEDS" ] || [ ${#pids[@]} -gt 0 ]; do
  while [ $seed -le "$SEEDS" ] && [ ${#pids[@]} -lt "$PARALLEL" ]; do
    play $seed &
    pids[$!]=$seed
    seed=$((seed + 1))
  done
  # Waits for any one game; its exit status is checked below with the logs.
  set +e
  wait -n -p done_pid "${!pids[@]}"
  rc=$?
  set -e
  s=${pids[$done_pid]}
  unset "pids[$done_pid]"
  rounds=$(grep -c '^round ' "$OUT/out-$s.txt" || true)
  if [ $rc -ne 0 ] || grep -Eq "$REPORT" "$OUT/err-$s.txt" || [ "$rounds" -lt "$ROUNDS" ]; then
    echo "soak: seed $s FAILED (exit $rc, $rounds of $ROUNDS rounds):"
    grep -E -A30 "$REPORT" "$OUT/err-$s.txt" | head -60 || tail -20 "$OUT/err-$s.txt"
    failed=$((failed + 1))
  else
    clean=$((clean + rounds))
    echo "soak: seed $s clean, $rounds rounds"
  fi
done

echo "soak: $clean rounds ran clean, $failed of $SEEDS games failed"
[ $failed -eq 0 ]

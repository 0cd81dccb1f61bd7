#!/usr/bin/env bash
# Builds the fuzz entry points as libFuzzer binaries (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-fuzz/) and runs each for SECONDS, starting from its
# seed corpus (tests/<dir>/fuzz/corpus, or fuzz/<name>_corpus for a folder's further
# targets; copied: the seeds stay as they are). A crash, a sanitizer report, a leak or an
# input that runs out of time or memory fails the run; the inputs that did it are kept in
# build-fuzz/artifacts/<target>/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      default: 600 seconds each, every target
# Targets: fuzz_ads (publisher messages and the switch answer), fuzz_player_record,
# fuzz_csv (key files), fuzz_asset_json (JSON assets and templates), fuzz_java_answers (the
# library's Java answers: promo unit, scores, achievements, player, saved game; and Java's
# calls into the managers' callback objects),
# fuzz_stand_in_inputs (what the desktop stand-ins read: the promo service's offers,
# publisher commands, the play-services catalog), fuzz_custom_player_prefs (stored preference
# texts), fuzz_preference_storage (the preferences file), fuzz_texture_cache (picture files of
# the data folder), fuzz_recording (recording files for --replay).
# Environment: FUZZ_BUILD_DIR (build-fuzz), FUZZ_JOBS (compile jobs, 8), FUZZ_PARALLEL
# (targets at once, 1).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
SECONDS_EACH=${1:-600}
shift || true
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${FUZZ_JOBS:-8}
PARALLEL=${FUZZ_PARALLEL:-1}

PINATA_EXTRA_PACKAGES="clang" bash scripts/deps.sh
FUZZ=1 CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPINATA_WERROR=OFF \
  -DPINATA_PCH=OFF -DPINATA_SANITIZE=address,undefined >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t sources < <(find tests -path '*/fuzz/*_fuzz_target.cpp' | sort)
  for s in "${sources[@]}"; do
    n=$(basename "$s" .cpp)
    targets+=("fuzz_${n%_fuzz_target}")
  done
fi
cmake --build "$BUILD" -j"$JOBS" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/sanitizers/lsan.supp:print_suppressions=0"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

run() {
  local t=$1 name=${1#fuzz_}
  local seeds
  seeds=$(dirname "$(find tests -path "*/fuzz/${name}_fuzz_target.cpp" | head -1)")
  # A folder's further targets keep their seeds in fuzz/<name>_corpus.
  if [ -d "$seeds/${name}_corpus" ]; then seeds="$seeds/${name}_corpus"; else seeds="$seeds/corpus"; fi
  local work="$BUILD/corpus/$t" artifacts="$BUILD/artifacts/$t"
  mkdir -p "$work" "$artifacts"
  cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  "$BUILD/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" >"$BUILD/$t.log" 2>&1
}

report() {
  local t=$1
  if run "$t"; then
    echo "fuzz: $t clean, $(grep -m1 -o 'number_of_executed_units: *[0-9]*' "$BUILD/$t.log" | grep -o '[0-9]*$') inputs in ${SECONDS_EACH}s"
  else
    echo "fuzz: $t FAILED, see $BUILD/$t.log and $BUILD/artifacts/$t/"
    return 1
  fi
}

pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do sleep 1; done
  report "$t" &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 and runs each for SECONDS, all at once (one core
# each), starting from the seeds in fuzz/corpus/NAME. What a run finds is left in
# build-fuzz/findings/NAME (crash-*, leak-*, timeout-*, oom-*) and makes the script fail; turn each
# into a regression test, then add the input to the seeds.
#
#   scripts/fuzz.sh 600                  every target for ten minutes
#   scripts/fuzz.sh 30 scene settings    two targets for half a minute
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then TARGETS=(script options settings scene audio_clip store records catalogue_archive catalogue_index); fi
BUILD=${FUZZ_BUILD:-build-fuzz}
JOBS=${JOBS:-$(nproc)}

LAUNCHER=()
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
      -DCMAKE_CXX_COMPILER=clang++-14 -DVRINKO_FUZZ=ON "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target "${TARGETS[@]/#/fuzz_}"

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
pids=()
for t in "${TARGETS[@]}"; do
  corpus="$BUILD/corpus/$t"
  findings="$BUILD/findings/$t"
  mkdir -p "$corpus" "$findings"
  rm -f "$findings"/*
  # Small inputs reach every branch of these parsers; a megabyte would only slow the run down.
  "$BUILD/fuzz/fuzz_$t" "$corpus" "fuzz/corpus/$t" -max_total_time="$SECONDS_EACH" -max_len=65536 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
      >"$BUILD/findings/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!TARGETS[@]}"; do
  t=${TARGETS[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FOUND; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/findings/$t.log" | grep -o '[0-9]*$' || echo ?)
  cov=$(grep -o 'cov: [0-9]*' "$BUILD/findings/$t.log" | tail -1 || true)
  echo "fuzz_$t: $status, $runs runs, $cov (log: $BUILD/findings/$t.log)"
done
exit $failed

#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the sanitizer build (address + undefined
# behaviour), then a random-input soak under the sanitizers (SOAK_SECONDS, default 150; 0 skips
# it) and a short run of every fuzz target (FUZZ_SECONDS each, default 20; 0 skips it; needs
# clang-14). The window test runs under Xvfb when xvfb-run is present; the real sound test (a
# window playing through a PulseAudio null sink, as an ordinary user) where PulseAudio is
# installed, in the normal build. The normal build also
# compiles the benchmarks (it does not run them), so they cannot rot unnoticed.
#
# Both builds trade optimisation and debug info for compile time (CI has two cores): the normal
# one at -O1 without debug info, the sanitizer one at -O0 with line tables only, reusing the
# sounds, pictures and templates that the normal build generated. The settings are the presets
# "test" and "asan" of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

cmake --preset test
cmake --build --preset test -j"$JOBS"
ctest --preset test -j"$JOBS"

cmake --preset asan
cmake --build --preset asan -j"$JOBS"
ctest --preset asan -j"$JOBS"

SOAK_SECONDS=${SOAK_SECONDS:-150}
if [ "$SOAK_SECONDS" != 0 ]; then
  rm -rf build-asan/soak
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/e2e/lsan_third_party.supp" \
    python3 scripts/soak.py --binary build-asan/app/vrinko --seconds "$SOAK_SECONDS" --out build-asan/soak
fi

FUZZ_SECONDS=${FUZZ_SECONDS:-20}
if [ "$FUZZ_SECONDS" != 0 ]; then
  JOBS="$JOBS" scripts/fuzz.sh "$FUZZ_SECONDS"
fi

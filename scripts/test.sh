#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the sanitizer build (address + undefined
# behaviour). The window test runs under Xvfb when xvfb-run is present. The normal build also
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

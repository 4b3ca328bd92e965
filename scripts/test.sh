#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the sanitizer build (address + undefined
# behaviour). The window test runs under Xvfb when xvfb-run is present.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRINKO_WERROR=ON
cmake --build build -j"$JOBS"
(cd build && ctest --output-on-failure -j"$JOBS")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVRINKO_SANITIZE=ON -DVRINKO_WERROR=ON
cmake --build build-asan -j"$JOBS"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$JOBS")

#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the sanitizer build (address + undefined
# behaviour). The window test runs under Xvfb when xvfb-run is present.
#
# Both builds trade optimisation and debug info for compile time (CI has two cores): the normal
# one at -O1 without debug info, the sanitizer one at -O0 with line tables only, reusing the
# sounds and pictures that the normal build generated.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1" -DVRINKO_WERROR=ON
cmake --build build-test -j"$JOBS"
(cd build-test && ctest --output-on-failure -j"$JOBS")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
      -DVRINKO_SANITIZE=ON -DVRINKO_WERROR=ON -DVRINKO_CONTENT_FROM="$PWD/build-test"
cmake --build build-asan -j"$JOBS"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j"$JOBS")

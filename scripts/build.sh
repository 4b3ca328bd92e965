#!/usr/bin/env bash
# Builds, and installs nothing (scripts/install-deps.sh does that).
#   bash scripts/build.sh [PRESET] [TARGET...]
# PRESET is one of CMakePresets.json's: dev (the default, build/), test, asan, bench. Without a
# TARGET it builds everything the preset builds. JOBS sets the parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=dev
case "${1:-}" in
  dev|test|asan|bench) preset=$1; shift ;;
esac
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset" -j"${JOBS:-$(nproc)}" "${targets[@]}"

#!/usr/bin/env bash
# Installs, builds and plays: a window where there is a display, the bundled demo session
# headless where there is none (it says where it wrote the mix and the screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target vrinko
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/app/vrinko
else
  out=${VRINKO_DEMO_OUT:-$PWD/out/demo}
  mkdir -p "$out"
  exec ./build/app/vrinko --demo "$out"
fi

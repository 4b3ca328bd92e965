#!/usr/bin/env bash
# Installs what is missing, builds and plays: a window where there is a display, the bundled demo
# session headless where there is none (it says where it wrote the mix and the screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
missing=$(bash scripts/install-deps.sh --missing)
if [ -n "$missing" ]; then
  echo "Installing the missing packages: $(echo $missing)"
  bash scripts/install-deps.sh
fi
bash scripts/build.sh dev vrinko
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/app/vrinko
else
  out=${VRINKO_DEMO_OUT:-$PWD/out/demo}
  mkdir -p "$out"
  exec ./build/app/vrinko --demo "$out"
fi

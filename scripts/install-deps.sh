#!/usr/bin/env bash
# Installs every Debian package Vrinko needs to build, play, test and benchmark.
# Idempotent; works as root or as a user with sudo.
#   --missing  installs nothing; prints the packages that are not installed yet, one a line.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  librsvg2-dev libcairo2-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libsndfile1-dev libsoxr-dev libcpp-httplib-dev libarchive-dev libssl-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool openbox wmctrl x11-utils imagemagick sox python3
  pulseaudio pulseaudio-utils stress-ng
  libglib2.0-dev redis-server python3-aiohttp python3-redis
  clang-14 libclang-rt-14-dev
  fonts-dejavu-core fonts-comfortaa fonts-quicksand fonts-noto-color-emoji
)
if [ "${1:-}" = "--missing" ]; then
  for p in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || echo "$p"
  done
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${PACKAGES[@]}"

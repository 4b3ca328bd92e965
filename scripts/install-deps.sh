#!/usr/bin/env bash
# Installs every Debian package Vrinko needs to build, play, test and benchmark.
# Idempotent; works as root or as a user with sudo.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  librsvg2-dev libcairo2-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libsndfile1-dev libsoxr-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick sox python3
  clang-14 libclang-rt-14-dev
  fonts-dejavu-core fonts-comfortaa fonts-quicksand
)
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${PACKAGES[@]}"

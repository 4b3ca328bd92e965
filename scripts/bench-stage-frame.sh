#!/bin/sh
# The stage frame benchmark five ways in one run: the default path (our pixel loops, only what
# changed drawn again), the same with sizes on the move scaled by SDL's renderer (before our
# scaled copy), our loops drawing every frame whole (in bands on several threads, and on one
# thread), and SDL's own blitters (the path frames took before).
#   scripts/bench-stage-frame.sh [build-rel] [extra benchmark options]
set -eu
BUILD=${1:-build-rel}
[ $# -gt 0 ] && shift
BENCH="$BUILD/bench/bench_stage_frame"
export SDL_AUDIODRIVER=dummy
echo "== default path"; "$BENCH" "$@"
echo "== default path, sizes on the move scaled by SDL"; VRINKO_SDL_SCALING=1 "$BENCH" "$@"
echo "== own pixels, whole frames"; VRINKO_FULL_REDRAW=1 "$BENCH" "$@"
echo "== own pixels, whole frames, one thread"; VRINKO_FULL_REDRAW=1 VRINKO_DRAW_THREADS=1 "$BENCH" "$@"
echo "== SDL blitters"; VRINKO_SDL_BLITS=1 "$BENCH" "$@"

#!/usr/bin/env bash
# Memory of a whole game session while a 240 s recording runs: the same headless session twice,
# with and without pressing the record button, and the difference of their peak resident sets
# (GNU time's "Maximum resident set size"). The recording is not saved, so the peak is the
# capture itself, not the read-back.
#   bash bench/record_memory.sh [build dir]
set -euo pipefail
build=${1:-build}
game="$build/app/vrinko"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
session() {  # $1: "tap" or "wait"
  {
    echo "wait 1"
    echo "drag **/Icon_Orange PositionParent/Holder1/Vocel"
    echo "drag **/Icon_Blue PositionParent/Holder3/Vocel"
    echo "wait 2"
    if [ "$1" = tap ]; then echo "tap Canvas/RecordButton"; else echo "wait 0.1"; fi
    echo "wait 241"
    echo "quit"
  } > "$dir/$1.txt"
  rm -rf "$dir/data_$1"
  /usr/bin/time -v "$game" --headless --size 320x180 --data-dir "$dir/data_$1" --script "$dir/$1.txt" \
    > "$dir/$1.out" 2> "$dir/$1.time"
  grep "Maximum resident set size" "$dir/$1.time" | awk '{print $NF}'
}
without=$(session wait)
with=$(session tap)
echo "peak RSS without recording: $((without / 1024)) MiB"
echo "peak RSS while recording 240 s: $((with / 1024)) MiB"
echo "growth: $(((with - without) / 1024)) MiB"

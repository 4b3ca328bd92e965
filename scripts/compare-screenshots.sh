#!/bin/sh
# Compares two folders of screenshots picture by picture (ImageMagick): for each PNG in both,
# the number of pixels that differ and the largest difference per colour channel (0-255); the
# screenshots carry no alpha.
#   scripts/compare-screenshots.sh BEFORE_DIR AFTER_DIR
set -eu
[ $# -eq 2 ] || { echo "usage: $0 BEFORE_DIR AFTER_DIR" >&2; exit 2; }
worst=0
printf "%-34s %10s %5s %5s %5s\n" picture "pixels" R G B
for a in "$1"/*.png; do
  name=$(basename "$a")
  b="$2/$name"
  [ -f "$b" ] || { echo "$name: missing in $2"; continue; }
  ae=$(compare -metric AE "$a" "$b" null: 2>&1 || true)
  line=$(printf '%-34s %10s' "$name" "${ae%% *}")
  for ch in red green blue; do
    # PAE prints "N (N/QuantumRange)"; the fraction times 255 is the byte difference.
    frac=$(compare -channel "$ch" -metric PAE "$a" "$b" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
    d=$(awk -v f="${frac:-0}" 'BEGIN { printf "%d", f * 255 + 0.5 }')
    [ "$d" -gt "$worst" ] && worst=$d
    line="$line $(printf '%5s' "$d")"
  done
  echo "$line"
done
echo "largest difference in any channel: $worst"

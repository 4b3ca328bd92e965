#!/bin/sh
# Compares two folders of screenshots picture by picture: for each PNG in both, the largest
# difference per colour channel (0-255) and how many pixels differ by more than 0, 2 and 4 in
# any channel. ImageMagick decodes the pictures (convert ... rgb:-), python3 counts.
#   scripts/compare-screenshots.sh BEFORE_DIR AFTER_DIR
set -eu
[ $# -eq 2 ] || { echo "usage: $0 BEFORE_DIR AFTER_DIR" >&2; exit 2; }
python3 - "$1" "$2" <<'PY'
import os, subprocess, sys

def pixels(path):
    w, h = map(int, subprocess.check_output(["identify", "-format", "%w %h", path]).split())
    return w, h, subprocess.check_output(["convert", path, "-depth", "8", "rgb:-"])

before, after = sys.argv[1], sys.argv[2]
worst = 0
print("%-30s %9s %4s %4s %4s %9s %9s %9s" % ("picture", "pixels", "R", "G", "B", ">0", ">2", ">4"))
for name in sorted(os.listdir(before)):
    if not name.endswith(".png"):
        continue
    if not os.path.exists(os.path.join(after, name)):
        print("%s: missing in %s" % (name, after))
        continue
    w, h, a = pixels(os.path.join(before, name))
    w2, h2, b = pixels(os.path.join(after, name))
    if (w, h) != (w2, h2):
        print("%s: sizes differ (%dx%d, %dx%d)" % (name, w, h, w2, h2))
        continue
    top = [0, 0, 0]
    over = [0, 0, 0]
    for i in range(0, len(a), 3):
        d = 0
        for c in range(3):
            e = abs(a[i + c] - b[i + c])
            top[c] = max(top[c], e)
            d = max(d, e)
        over[0] += d > 0
        over[1] += d > 2
        over[2] += d > 4
    worst = max(worst, *top)
    print("%-30s %9d %4d %4d %4d %9d %9d %9d" % (name, w * h, top[0], top[1], top[2], over[0], over[1], over[2]))
print("largest difference in any channel: %d" % worst)
PY

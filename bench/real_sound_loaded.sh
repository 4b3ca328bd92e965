#!/bin/bash
# The window's real audio path on a fully loaded machine: for each device buffer, a stage session
# of PLAY_SECONDS (default 45) through a real PulseAudio null sink, as an ordinary user, with every CPU
# busy (stress-ng, one worker a CPU), its output recorded from the sink's monitor and compared
# with the mix the same session renders headless. Prints a table row a buffer: the underruns the
# game counted, the gaps found in the recording, the silence they add up to, and late starts.
#   bench/real_sound_loaded.sh BUILD_DIR [BUFFER...]     (default buffers: 512 1024 2048 4096;
#   "default" runs with the settings as shipped)
# GROW=N lets the buffer grow to N times the asked one (default 1: no growth); LOAD=N workers
# (default one a CPU).
# Needs pulseaudio, pulseaudio-utils, xvfb and stress-ng (scripts/install-deps.sh).
set -u
BUILD=$(cd "${1:?build dir}" && pwd)
shift
BUFFERS=("${@:-512 1024 2048 4096}")
[ $# -eq 0 ] && BUFFERS=(512 1024 2048 4096)
SECONDS_OF_PLAY=${PLAY_SECONDS:-45}
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
LOAD=${LOAD:-$(nproc)}
command -v stress-ng > /dev/null || { echo "skip: stress-ng is not installed"; exit 77; }
script() {
  printf 'wait 1\ndrag **/Icon_Orange PositionParent/Holder1/Vocel\nwait 3\ndrag **/Icon_Blue PositionParent/Holder3/Vocel\n'
  printf 'wait 6\ndrag **/Icon_Red PositionParent/Holder5/Vocel\nwait %s\nquit\n' "$((SECONDS_OF_PLAY - 11))"
}
WORK=$(mktemp -d /tmp/vrinko_bench_sound.XXXXXX)
chmod 755 "$WORK"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT
script > "$WORK/game.txt"
(cd "$WORK" && "$BUILD/app/vrinko" --headless --scene scenes/stage_original.json --data-dir hdata --script game.txt \
  --mix-out mix.wav --voice-log predicted.csv --log headless.log > /dev/null 2>&1) || { echo "headless run failed"; exit 1; }
echo "| buffer asked | load workers | underruns counted | gaps in the recording | silence in them | mix lost at them | late starts | recording equal to the mix |"
echo "|---|---|---|---|---|---|---|---|"
for b in "${BUFFERS[@]}"; do
  out="$WORK/b$b"
  mkdir -p "$out"
  cp "$WORK/game.txt" "$out/"
  sets=()
  [ "$b" != default ] && sets=(--set audio.bufferFrames="$b" --set audio.maxBufferFrames="$((b * ${GROW:-1}))")
  LOAD=$LOAD "$SOURCE/tests/e2e/real_sound/session.sh" "$BUILD/app/vrinko" "$out" game.txt \
    --scene scenes/stage_original.json --data-dir data "${sets[@]}" > /dev/null
  grown=$(grep -o 'Audio buffer grown: [^(]*' "$out/game.log" | grep -o 'buffer [0-9]* frames' | tr '\n' ' ')
  counted=$(grep -o 'underran [0-9]* times in all' "$out/game.log" | grep -o '[0-9]*' || true)
  [ -z "$counted" ] && counted=$(grep -c 'further underruns are counted' "$out/game.log")
  late=$(grep -o '[0-9]* voices started late in all' "$out/game.log" | grep -o '^[0-9]*' || echo 0)
  python3 "$SOURCE/tests/e2e/real_sound/check.py" "$out/rec.f32" "$WORK/mix.wav" > "$out/check.json"
  python3 - "$out/check.json" "$b${grown:+ (grew: $grown)}" "$LOAD" "$counted" "$late" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
gaps = r["gaps"]
silence = sum(g["silence"] for g in gaps)
lost = sum(g["mix_lost"] for g in gaps)
print(f"| {sys.argv[2]} | {sys.argv[3]} | {sys.argv[4]} | {len(gaps)} | {silence / 48:.1f} ms | {lost / 48:.1f} ms | {sys.argv[5]} | "
      f"{r['equal']} of {r['compared']} samples |")
PY
done

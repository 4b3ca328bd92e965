#!/bin/bash
# Plays a stage session through a real PulseAudio server: a null sink recorded from its monitor,
# the game in a window under Xvfb, all of it as an ordinary user (as root it runs itself again as
# "nobody", whose audio thread gets no raised priority, as a player's does not).
#   session.sh VRINKO OUT SCRIPT [GAME ARGS...]
# Environment: LOAD=N fills the CPU with N load workers (stress-ng) while the game plays;
# RESTART_AT=S stops the sound server S seconds into the game and starts a new one a second
# later (the device goes away under the game and comes back).
# Leaves in OUT: rec.f32 (the sink's output, interleaved float stereo at 48 kHz; rec2.f32 from the
# second server), voices.csv, game.log, game.out, pulse.log. Exit 77: no PulseAudio here.
set -u
VRINKO=$1 OUT=$2 SCRIPT=$3
shift 3
for tool in pulseaudio parec pactl Xvfb; do
  command -v "$tool" > /dev/null || { echo "skip: $tool is not installed"; exit 77; }
done
if [ "$(id -u)" = 0 ]; then
  # The folder must be the user's own, and everything the user runs must be readable by it.
  chown -R nobody:nogroup "$OUT"
  SELF=$0
  if ! runuser -u nobody -- test -r "$VRINKO" -a -r "$SELF" -a -r "${VRINKO_ASSETS_DIR:-/}" \
      -a -r "${VRINKO_GENERATED_DIR:-/}"; then
    # A build tree the user cannot enter (a checkout under /root): give it an installed-style copy
    # in its own folder (bin/vrinko beside share/vrinko/{assets,generated}, found as an install).
    [ -n "${VRINKO_ASSETS_DIR:-}" ] && [ -n "${VRINKO_GENERATED_DIR:-}" ] ||
      { echo "skip: the user nobody cannot reach $VRINKO and no asset folders were named"; exit 77; }
    app=$OUT/app
    mkdir -p "$app/bin" "$app/share/vrinko"
    cp "$VRINKO" "$app/bin/vrinko"
    cp -r "$VRINKO_ASSETS_DIR" "$app/share/vrinko/assets"
    cp -r "$VRINKO_GENERATED_DIR" "$app/share/vrinko/generated"
    cp "$SELF" "$OUT/session.sh"
    chown -R nobody:nogroup "$OUT"
    VRINKO=$app/bin/vrinko SELF=$OUT/session.sh
    echo "the build tree is out of the user's reach: playing an installed-style copy"
  fi
  exec runuser -u nobody -- env LOAD="${LOAD:-0}" RESTART_AT="${RESTART_AT:-}" bash "$SELF" "$VRINKO" "$OUT" "$SCRIPT" "$@"
fi
cd "$OUT" || exit 1
unset SDL_AUDIODRIVER PULSE_SERVER
export HOME=$OUT/home XDG_RUNTIME_DIR=$OUT/run XDG_STATE_HOME=$OUT/state XDG_CONFIG_HOME=$OUT/config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cat > server.pa <<'PA'
load-module module-native-protocol-unix
load-module module-null-sink sink_name=vr rate=48000 channels=2 format=float32le
set-default-sink vr
PA
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2> /dev/null; done; wait 2> /dev/null; }
trap cleanup EXIT
server() {  # starts a server and a recorder of its sink into $1
  pulseaudio --daemonize=no --exit-idle-time=-1 -n -F server.pa --log-target=file:"$OUT/pulse.log" \
    --log-level=info --disallow-exit &
  PA=$!
  pids+=($PA)
  for _ in $(seq 100); do pactl info > /dev/null 2>&1 && break; sleep 0.05; done
  pactl info > /dev/null 2>&1 || { echo "the sound server did not start"; exit 1; }
  # The recorder says "Connection terminated" when its server goes; that is expected here.
  parec -d vr.monitor --format=float32le --rate=48000 --channels=2 --latency-msec=20 > "$1" 2>> parec.log &
  REC=$!
  pids+=($REC)
}
server rec.f32
Xvfb -displayfd 3 -screen 0 1280x800x24 3> display 2> /dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s display ] && break; sleep 0.05; done
export DISPLAY=:$(cat display)
if [ "${LOAD:-0}" != 0 ]; then
  stress-ng --cpu "$LOAD" --quiet &
  pids+=($!)
fi
"$VRINKO" --script "$SCRIPT" --voice-log voices.csv --log game.log "$@" > game.out 2>&1 &
GAME=$!
if [ -n "${RESTART_AT:-}" ]; then
  sleep "$RESTART_AT"
  kill "$REC" "$PA"
  wait "$REC" "$PA" 2> /dev/null
  sleep 1
  server rec2.f32
fi
wait $GAME
echo "game exit $?"
sleep 0.3  # the recorder takes in the last buffers

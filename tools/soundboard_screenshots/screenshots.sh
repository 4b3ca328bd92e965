#!/bin/sh
# Takes the soundboard pictures under docs/screenshots/ with a headless session that goes the
# player's way: main menu, soundboards, each board in turn (the night board is downloaded from
# the shipped catalogue). Run by hand from the repository root after changing a board:
#   tools/soundboard_screenshots/screenshots.sh [path/to/vrinko]
set -eu
VRINKO=${1:-build/app/vrinko}
OUT=$(pwd)/docs/screenshots
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cat > "$WORK/session.txt" <<EOT
wait 1
tap Canvas/PlayButton
wait 0.5
tap **/Soundboards
wait 1.5
screenshot $OUT/soundboard_selection.png
tap **/Cute
wait 1.5
tap **/Slot_Orange
wait 1.4
tap **/Slot_Purple
tap **/Slot_Blue
tap **/Slot_Red
wait 5.2
tap **/Slot_Yellow
tap **/Slot_Pink
wait 0.8
tap **/Slot_Red
wait 0.5
screenshot $OUT/soundboard_cute_popup.png
tap **/Popup/Mute
wait 0.5
tap **/Slot_Blue
wait 0.5
screenshot $OUT/soundboard_cute_muted.png
tap Canvas/Back
wait 1.5
tap **/Dark
wait 1.5
tap **/Slot_Black
wait 1.3
tap **/Slot_Gold
tap **/Slot_Green
wait 5.4
tap **/Slot_Gizmet
wait 0.4
tap **/Slot_Gold
wait 0.4
tap **/Popup/Focus
wait 0.3
# A tap where no button is (under the title) closes the popup.
tap Canvas/Title
wait 0.6
screenshot $OUT/soundboard_dark.png
tap Canvas/Back
wait 1.5
tap **/Night
wait 2.5
tap **/Slot_SkyBlue
wait 1.8
screenshot $OUT/soundboard_night.png
quit
EOT
"$VRINKO" --headless --size 1920x1080 --data-dir "$WORK/data" --script "$WORK/session.txt" > "$WORK/log.txt" 2>&1 ||
  { cat "$WORK/log.txt"; exit 1; }
ls "$OUT"/soundboard_*.png

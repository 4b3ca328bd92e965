#!/bin/sh
# Takes a cute and a horror picture of every mode's stage (Original too) under docs/screenshots/ and lays them
# out on one contact sheet. Run by hand from the repository root after changing a stage:
#   tools/stages/screenshots.sh [BUILD_DIR]      (default build-test; needs its vrinko and contact_sheet)
# VRINKO_SHOTS_OUT=DIR writes them elsewhere. The downloadable stages are played from the scene
# files the build packs into the shipped catalogue (BUILD_DIR/stage_downloads).
set -eu
BUILD=${1:-build-test}
VRINKO=$BUILD/app/vrinko
OUT=${VRINKO_SHOTS_OUT:-$(pwd)/docs/screenshots}
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export SDL_AUDIODRIVER=dummy

# Six performers sing on the cute stage (among them the vector-drawn ones of Zindle, Snorvel,
# Fradel and Kelv5); then the black icon, and the horror stage once the evil black performer
# sings (Drema's transition veil is still up then, as a player sees it).
cat > "$WORK/session.txt" <<EOT
wait 0.5
drag **/Icon_Pink PositionParent/Holder0/Vocel
drag **/Icon_Orange PositionParent/Holder1/Vocel
drag **/Icon_Blue PositionParent/Holder2/Vocel
drag **/Icon_Red PositionParent/Holder4/Vocel
drag **/Icon_Daybo PositionParent/Holder5/Vocel
drag **/Icon_Purple PositionParent/Holder6/Vocel
wait 3.2
screenshot @CUTE@
drag **/Icon_Black PositionParent/Holder3/Vocel
waitfor PositionParent/Holder3/Performer_Black_Horror 20
wait 3
screenshot @HORROR@
quit
EOT

MODES="original zindle kelv3 drema pupsa snorvel mullox fradel kelv5 trebbo"
for key in $MODES; do
  scene=scenes/stage_$key.json
  [ -f "assets/$scene" ] || [ -f "$BUILD/generated/$scene" ] || scene=$(cd "$BUILD/stage_downloads/stage_$key" && pwd)/$scene
  sed -e "s|@CUTE@|$OUT/mode_${key}_cute.png|" -e "s|@HORROR@|$OUT/mode_${key}_horror.png|" "$WORK/session.txt" > "$WORK/$key.txt"
  "$VRINKO" --headless --scene "$scene" --size 1280x720 --data-dir "$WORK/data_$key" --script "$WORK/$key.txt" \
    > "$WORK/$key.log" 2>&1 || { cat "$WORK/$key.log"; exit 1; }
  echo "$OUT/mode_${key}_cute.png $OUT/mode_${key}_horror.png"
done
"$BUILD/bin/contact_sheet" "$OUT/contact_sheet_stages.png" --tile 200 --cols 4 --title "Every mode's stage, cute and horror" \
  $(for key in $MODES; do
      echo "$OUT/mode_${key}_cute.png $OUT/mode_${key}_horror.png"
    done)

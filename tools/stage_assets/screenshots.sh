#!/bin/sh
# Takes the stage pictures under docs/screenshots/ with headless sessions. Run by hand from the
# repository root after changing the stage:  tools/stage_assets/screenshots.sh [path/to/vrinko]
# (VRINKO_SHOTS_OUT=DIR writes them elsewhere, e.g. to compare two builds).
set -eu
VRINKO=${1:-build/app/vrinko}
OUT=${VRINKO_SHOTS_OUT:-$(pwd)/docs/screenshots}
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# shot NAME SIZE: runs the script on stdin at that screen size, with a fresh data folder (so the
# theme starts light, with no accent) and writes $OUT/NAME.png.
shot() {
  sed "s|@OUT@|$OUT/$1.png|" > "$WORK/$1.txt"
  "$VRINKO" --headless --scene scenes/stage_original.json --size "$2" --data-dir "$WORK/data_$1" --script "$WORK/$1.txt" > "$WORK/$1.log" 2>&1 ||
    { cat "$WORK/$1.log"; exit 1; }
  echo "$OUT/$1.png"
}

FOUR='wait 1
drag **/Icon_Orange PositionParent/Holder1/Vocel
drag **/Icon_Blue PositionParent/Holder2/Vocel
drag **/Icon_Red PositionParent/Holder4/Vocel
drag **/Icon_Daybo PositionParent/Holder5/Vocel
wait 3.2
tap PositionParent/Holder2/Vocel
wait 0.5'

printf 'wait 1\nscreenshot @OUT@\nquit\n' | shot stage_empty 1920x1080
printf '%s\nscreenshot @OUT@\nquit\n' "$FOUR" | shot stage_four_performers 1920x1080
printf '%s\nscreenshot @OUT@\nquit\n' "$FOUR" | shot stage_4x3 1440x1080
printf '%s\nscreenshot @OUT@\nquit\n' "$FOUR" | shot stage_2.1x1 2268x1080

# Dark mode and the accent cycle None -> Red -> Yellow -> Green -> Blue: once with the settings
# panel open, once after closing it.
SETTINGS='wait 1
drag **/Icon_Orange PositionParent/Holder1/Vocel
drag **/Icon_Gizmet PositionParent/Holder3/Vocel
drag **/Icon_Pink PositionParent/Holder5/Vocel
wait 2.5
tap Canvas/SettingsButton
wait 0.3
tap Canvas_Settings/SettingsPanel/Popup/DarkModeRow/DarkMode_Off
tap Canvas_Settings/SettingsPanel/Popup/AccentRow/NoneBtn
tap Canvas_Settings/SettingsPanel/Popup/AccentRow/RedBtn
tap Canvas_Settings/SettingsPanel/Popup/AccentRow/YellowBtn
tap Canvas_Settings/SettingsPanel/Popup/AccentRow/GreenBtn
wait 0.5'
printf '%s\nscreenshot @OUT@\nquit\n' "$SETTINGS" | shot stage_dark_settings 1920x1080
printf '%s\ntap Canvas_Settings/SettingsPanel/Popup/Close\nwait 1\nscreenshot @OUT@\nquit\n' "$SETTINGS" |
  shot stage_dark_accent 1920x1080

# The accent shows most in the light scheme: the tray takes a red tint.
printf 'wait 1\ndrag **/Icon_Lime PositionParent/Holder3/Vocel\nwait 2.5\ntap Canvas/SettingsButton\nwait 0.3\ntap Canvas_Settings/SettingsPanel/Popup/AccentRow/NoneBtn\ntap Canvas_Settings/SettingsPanel/Popup/Close\nwait 1\nscreenshot @OUT@\nquit\n' |
  shot stage_accent_red 1920x1080

# The horror switch: three performers, then the black icon; its scare comes half a loop after it
# starts singing on the next boundary (at 9.8 s here), the evil black performer a second later.
HORROR='wait 1
drag **/Icon_Orange PositionParent/Holder1/Vocel
drag **/Icon_Purple PositionParent/Holder2/Vocel
drag **/Icon_Blue PositionParent/Holder4/Vocel
wait 4
drag **/Icon_Black PositionParent/Holder3/Vocel
wait 3.9'
printf '%s\nscreenshot @OUT@\nquit\n' "$HORROR" | shot horror_black_screen 1920x1080
printf '%s\nwait 3.4\nscreenshot @OUT@\nquit\n' "$HORROR" | shot horror_stage 1920x1080
printf '%s\nwait 6.4\ntap Canvas/SettingsButton\nwait 0.5\ntap Canvas_Settings/SettingsPanel/Popup/CuteMode_Button\nwait 2\ndrag **/Icon_Yellow PositionParent/Holder5/Vocel\nwait 2\ndrag **/Icon_Green PositionParent/Holder6/Vocel\nwait 8\nscreenshot @OUT@\nquit\n' "$HORROR" |
  shot horror_back_to_cute 1920x1080

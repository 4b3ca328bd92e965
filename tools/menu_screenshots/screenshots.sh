#!/bin/sh
# Takes the menu pictures under docs/screenshots/ with a headless session. Run by hand from the
# repository root after changing a menu screen:  tools/menu_screenshots/screenshots.sh [path/to/vrinko]
# The library shows two recordings written into a fresh data folder first.
set -eu
VRINKO=${1:-build/app/vrinko}
OUT=$(pwd)/docs/screenshots
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/data"
python3 - "$WORK/data" <<'PY'
import json, sqlite3, sys, wave
data = sys.argv[1]
beats = [("Morning jam", 0, 95.7), ("Spooky night", 0, 42.2), ("Dusk party", 0, 7.5)]
db = sqlite3.connect(data + "/store.sqlite3")
db.execute("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")
records = {"allRecordClipInfo": [{"name": n, "indexType": i} for n, i, _ in beats]}
db.execute("INSERT INTO kv VALUES ('List_Records', 2, ?)", (json.dumps(records, separators=(",", ":")),))
db.commit()
for name, _, seconds in beats:
    with wave.open("%s/%s.wav" % (data, name), "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
        w.writeframes(b"\0\0" * int(seconds * 8000))
PY
cat > "$WORK/session.txt" <<EOT
wait 1
screenshot $OUT/menu_main.png
tap Canvas/PlayButton
wait 0.5
screenshot $OUT/menu_second.png
tap **/Stages
wait 1.5
screenshot $OUT/menu_catalogue.png
tap ModeSelect[1]
wait 0.35
screenshot $OUT/menu_loading.png
wait 3
tap Canvas/SettingsButton
wait 0.3
tap Canvas_Settings/SettingsPanel/Popup/SelectMod
wait 1.5
screenshot $OUT/menu_catalogue_cached.png
tap ModSelection/Canvas/Header/MyBeats
wait 1.5
tap **/PlayGlyph
wait 30
screenshot $OUT/menu_library.png
quit
EOT
"$VRINKO" --headless --size 1920x1080 --data-dir "$WORK/data" --script "$WORK/session.txt" > "$WORK/log.txt" 2>&1 ||
  { cat "$WORK/log.txt"; exit 1; }
ls "$OUT"/menu_*.png

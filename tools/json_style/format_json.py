#!/usr/bin/env python3
"""Lays out the hand-edited JSON assets the way people read them.

    python3 tools/json_style/format_json.py [--check] [FILE...]

Two-space indent; a list or object that nests at most three deep and fits in 100 columns stays on
one line ("position": [0, 1.5, 0], {"t": 0.2, "v": 1.12, "interp": "linear"},
{"type": "Animator", "fields": {"controller": "anim/slot.json"}}); everything else opens one line
per entry. Keys keep
their order and numbers keep their text, so the layout changes nothing the loader sees.
Without FILE it formats the hand-edited files listed in assets/README.md. --check writes nothing
and fails when a file would change.
"""
import json
import os
import sys

WIDTH = 100
INDENT = "  "
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
HAND_EDITED = [
    "assets/scenes/stage_original.json",
    "assets/scenes/main_menu.json",
    "assets/scenes/mode_catalogue.json",
    "assets/scenes/saved_beats.json",
    "assets/scenes/backdrop.json",
    "assets/scenes/soundboard_selection.json",
    "assets/templates/LOAD.json",
    "assets/templates/ModeButton.json",
    "assets/templates/BeatsRow.json",
    "assets/data/mode_catalogue.json",
    "assets/templates/Vocel_Overlay.json",
    "assets/templates/Canvas_Follow.json",
    "assets/templates/Services.json",
    "assets/templates/TimerAds.json",
    "assets/templates/Show.json",
    "assets/anim/clock.json",
    "assets/anim/slot.json",
    "assets/anim/icon.json",
]


def scalar(v):
    return not isinstance(v, (list, dict))


def depth_of(v):
    if scalar(v):
        return 0
    items = v.values() if isinstance(v, dict) else v
    return 1 + max((depth_of(item) for item in items), default=0)


def flat(v):
    """True when v may be written on one line: it nests at most three deep
    ({"type": "Animator", "fields": {"controller": "anim/clock.json"}}, "position": [0, 1.5])."""
    return depth_of(v) <= 3


def one_line(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def layout(v, depth, lead):
    """v as text; `lead` is how many columns its first line already holds."""
    if scalar(v) or not v:
        return one_line(v)
    if flat(v):
        line = one_line(v)
        if lead + len(line) + 1 <= WIDTH:  # the 1 is a following comma
            return line
    pad = INDENT * (depth + 1)
    parts = []
    if isinstance(v, dict):
        for key, item in v.items():
            head = pad + json.dumps(key, ensure_ascii=False) + ": "
            parts.append(head + layout(item, depth + 1, len(head)))
        opening, closing = "{", "}"
    else:
        for item in v:
            parts.append(pad + layout(item, depth + 1, len(pad)))
        opening, closing = "[", "]"
    return opening + "\n" + ",\n".join(parts) + "\n" + INDENT * depth + closing


def format_text(text):
    return layout(json.loads(text), 0, 0) + "\n"


def main(argv):
    check = "--check" in argv
    files = [a for a in argv if a != "--check"] or [os.path.join(ROOT, f) for f in HAND_EDITED]
    changed = []
    for path in files:
        with open(path, encoding="utf-8") as f:
            old = f.read()
        new = format_text(old)
        if new == old:
            continue
        changed.append(path)
        if not check:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new)
    for path in changed:
        print(("needs formatting: " if check else "formatted: ") + os.path.relpath(path), file=sys.stderr)
    return 1 if check and changed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Writes the Original stage: its scene, performer templates, overlay and animation controllers.

Run by hand from the repository root after changing the stage layout or a performer:

    python3 tools/stage_assets/make_stage.py

and commit what it writes under assets/. The files are plain JSON that the engine loads; this
script only keeps the two dozen templates and the seven slots consistent with each other.

World units: 100 art pixels make one unit. The camera shows 10 units of height (orthographic size
5) at 16:9; the clock moves the slot row and the background for 4:3 and 2.1:1 screens.
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

LOOP = 5.0   # seconds: two bars at 96 BPM, 240000 samples at 48 kHz
BEAT = 0.625

# Tray order and role of every identity that has its own icon (the black performer arrives with
# the horror switch). Keep in step with game/animation/performer_frame_keys.cpp.
IDENTITIES = [
    ("Orange", "beats"), ("Brown", "beats"), ("Grey", "beats"), ("Tan", "beats"),
    ("Purple", "bass"), ("Gold", "bass"), ("Blue", "chords"), ("SkyBlue", "chords"),
    ("Green", "chords"), ("Yellow", "melodies"), ("Lime", "melodies"), ("Pink", "melodies"),
    ("White", "melodies"), ("Red", "voices"), ("Gizmet", "voices"), ("Barkel", "voices"),
    ("Zestor", "voices"), ("Daybo", "voices"), ("Siver", "effects"),
]

# Key patterns in beats, one pair of loops per role; the same sequences the frame-key player
# gets from performer_frame_keys.cpp, so a state-machine performer moves like the others.
PATTERNS = {
    "beats": (
        [("lean_left", 1), ("idle", 1), ("lean_right", 1), ("idle", 1),
         ("lean_left", 1), ("mouth_open", 1), ("lean_right", 1), ("blink", 1)],
        [("lean_left", .5), ("lean_right", .5), ("lean_left", .5), ("lean_right", .5),
         ("mouth_open", 1), ("idle", 1), ("lean_left", .5), ("lean_right", .5),
         ("lean_left", .5), ("lean_right", .5), ("mouth_wide", 1), ("blink", 1)]),
    "bass": (
        [("idle", 1), ("mouth_open", 1), ("idle", 1), ("mouth_open", 1),
         ("lean_left", 1), ("mouth_open", 1), ("lean_right", 1), ("blink", 1)],
        [("mouth_open", .5), ("idle", .5), ("mouth_open", .5), ("idle", .5),
         ("mouth_open", .5), ("idle", .5), ("mouth_open", .5), ("idle", .5),
         ("lean_left", 1), ("mouth_wide", 1), ("lean_right", 1), ("blink", 1)]),
    "chords": (
        [("mouth_open", 1), ("mouth_wide", 1), ("idle", 1), ("mouth_wide", 1),
         ("lean_left", 1), ("mouth_open", 1), ("lean_right", 1), ("blink", 1)],
        [("mouth_wide", 1), ("mouth_open", 1), ("idle", 1), ("blink", 1),
         ("mouth_open", 1), ("mouth_wide", 1), ("lean_left", 1), ("lean_right", 1)]),
    "melodies": (
        [("mouth_open", .5), ("mouth_wide", .5), ("idle", 1), ("mouth_open", 1), ("lean_left", 1),
         ("mouth_wide", 1), ("mouth_open", 1), ("lean_right", 1), ("idle", .5), ("blink", .5)],
        [("mouth_wide", 1), ("mouth_open", .5), ("idle", .5), ("mouth_wide", 1), ("lean_right", 1),
         ("mouth_open", 1), ("mouth_wide", 1), ("lean_left", 1), ("blink", 1)]),
    "voices": (
        [("mouth_open", 1), ("mouth_wide", 1), ("mouth_open", 1), ("idle", 1),
         ("mouth_wide", 1), ("mouth_open", 1), ("mouth_wide", 1), ("blink", 1)],
        [("mouth_wide", .5), ("mouth_open", .5), ("mouth_wide", .5), ("mouth_open", .5),
         ("lean_left", 1), ("mouth_wide", 1), ("mouth_open", 1), ("lean_right", 1),
         ("mouth_wide", 1), ("idle", .5), ("blink", .5)]),
    "effects": (
        [("idle", 1), ("lean_left", 1), ("idle", 1), ("lean_right", 1),
         ("mouth_open", 1), ("mouth_wide", 1), ("blink", 1), ("idle", 1)],
        [("mouth_open", 1), ("mouth_wide", 1), ("lean_left", 1), ("lean_right", 1),
         ("mouth_wide", 1), ("mouth_open", 1), ("blink", 1), ("idle", 1)]),
}

# Drawn by a state machine whose clips start the sounds through the event relay.
ANIMATOR_PERFORMERS = {"Red", "Gizmet", "Zestor"}
# Comes as a pair: a second, smaller dancer follows every loop of the first.
DOUBLE_PERFORMER = "Daybo"

LOOKS = {"cute": ("Cute", "Cut"), "horror": ("Horror", "Dark")}

SLOT_COUNT = 7
SLOT_SPACING = 2.0      # units between slot centres
SLOT_SCALE = 0.72       # a 256x384 picture becomes 1.84 x 2.76 units
SLOT_Y = -1.35          # holder centre, in the row's space: feet stand just above the tray
PERFORMER_SIZE = [2.56, 3.84]  # the art's size in units at scale 1

SKY = [0.498, 0.816, 1.0, 1.0]  # the top of the cute background; the camera clears with it
FLOOR = [0.788, 0.541, 0.322, 1.0]  # the bottom of its floor


def sprite(identity, look, key):
    return "art/performers/%s_%s_%s.svg" % (identity, look, key)


def sound(identity, look, n):
    return "sounds/%s_sound%s%d.wav" % (identity, LOOKS[look][1], n)


def keys(identity, role, look, loop):
    return [{"index": sprite(identity, look, k), "duration": beats * BEAT}
            for k, beats in PATTERNS[role][loop - 1]]


def check_patterns():
    for role, (a, b) in PATTERNS.items():
        for n, loop in ((1, a), (2, b)):
            total = sum(beats for _, beats in loop) * BEAT
            if abs(total - LOOP) > 1e-9:
                sys.exit("%s loop %d lasts %.3f s, not %.1f s" % (role, n, total, LOOP))


# ------------------------------------------------------------------ animation controllers

def clock_controller():
    # Ten seconds hold two loops: the boundary at 0 announces loop 1 and the one at 5 s loop 2,
    # so a performer that joins on the second boundary sings the answer while the others do.
    def loop_clip(name):
        return {"name": name, "length": 2 * LOOP, "loop": True, "events": [
            {"time": 0, "function": "FreeUp_WaitingList", "arg": "Loop1"},
            {"time": LOOP, "function": "FreeUp_WaitingList", "arg": "Loop2"}]}
    return {"default": "Inactive", "states": [
        {"name": "Inactive"},
        {"name": "Loop", "clip": loop_clip("Loop")},
        {"name": "Loop_Horror", "clip": loop_clip("Loop_Horror")}]}


def slot_controller():
    def picture(look, state, t=0):
        return {"t": t, "v": "art/slots/slot_%s_%s.svg" % (look, state)}

    def still(name, look, state):
        return {"name": name, "clip": {"name": name, "length": 0.1, "loop": False, "tracks": [
            {"path": "", "component": "SpriteRenderer", "property": "sprite", "keys": [picture(look, state)]}]}}

    def pop(name, look):
        # A little bounce into place; the wave of the clock plays it on each slot in turn.
        return {"name": name, "clip": {"name": name, "length": 0.35, "loop": False, "tracks": [
            {"path": "", "component": "SpriteRenderer", "property": "sprite", "keys": [picture(look, "idle")]},
            {"path": "", "property": "localScale", "keys": [
                {"t": 0, "v": 0.2, "interp": "linear"}, {"t": 0.2, "v": 1.12, "interp": "linear"},
                {"t": 0.35, "v": 1.0, "interp": "linear"}]}]}}
    return {"default": "Idle", "states": [
        still("Idle", "cute", "idle"), still("Idle_Horror", "horror", "idle"),
        still("Selected", "cute", "selected"), still("Selected_Horror", "horror", "selected"),
        pop("Appear", "cute"), pop("Appear2", "cute"), pop("Appear2_Horror", "horror")]}


def performer_controller(identity, role, look):
    """Idle, Loop1 and Loop2 for a performer drawn by a state machine. A loop state runs both
    loops in turn (ten seconds), raising the sound of each loop as it begins."""
    def track(first, second):
        out, t = [], 0.0
        for loop in (first, second):
            for k, beats in PATTERNS[role][loop - 1]:
                out.append({"t": round(t, 6), "v": sprite(identity, look, k)})
                t += beats * BEAT
        return out

    def loop_state(name, first, second):
        return {"name": name, "clip": {"name": name, "length": 2 * LOOP, "loop": True,
                                       "tracks": [{"path": "", "component": "SpriteRenderer", "property": "sprite",
                                                   "keys": track(first, second)}],
                                       "events": [{"time": 0, "function": "PlaySound_%d" % first},
                                                  {"time": LOOP, "function": "PlaySound_%d" % second}]}}
    idle = {"name": "Idle", "clip": {"name": "Idle", "length": 2.5, "loop": True, "tracks": [
        {"path": "", "component": "SpriteRenderer", "property": "sprite", "keys": [
            {"t": 0, "v": sprite(identity, look, "idle")}, {"t": 2.2, "v": sprite(identity, look, "blink")}]}]}}
    return {"default": "Idle", "states": [idle, loop_state("Loop1", 1, 2), loop_state("Loop2", 2, 1)]}


# ------------------------------------------------------------------ templates

def body(identity, role, look, path="Body", scale=None, position=None, with_sound=True):
    """The picture object of a performer, with its mute picture below it. `path` is where it sits
    in its template: references in a template start from the template's root."""
    name = path.split("/")[-1]
    b = {"name": name, "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": sprite(identity, look, "idle")}}],
        "children": [{"name": "Muted", "active": False, "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": sprite(identity, look, "muted")}}]}]}
    t = {}
    if position:
        t["position"] = position
    if scale:
        t["scale"] = scale
    if t:
        b["transform"] = t
    if identity in ANIMATOR_PERFORMERS:
        b["components"] += [
            {"type": "Animator", "fields": {"controller": "anim/performers/%s_%s.json" % (identity, look)}},
            {"type": "AnimatorEventCharacter"}]
    else:
        fields = {"spriteRenderer": path, "maxLoopLength": LOOP,
                  "animationKeys1": keys(identity, role, look, 1),
                  "animationKeys2": keys(identity, role, look, 2)}
        if with_sound:
            fields["sound1"] = sound(identity, look, 1)
            fields["sound2"] = sound(identity, look, 2)
        b["components"].append({"type": "AnimationTest", "fields": fields})
    return b


def character(identity, look, picture="Body", sounds=True):
    # `picture` is the body's path from the template root.
    f = {"mainSprite": picture, "muteSprite": picture + "/Muted", "moveDistance": 6, "moveSpeed": 14}
    if sounds:
        f["Sound1"] = sound(identity, look, 1)
        f["Sound2"] = sound(identity, look, 2)
    return {"type": "Character", "fields": f}


def performer_template(identity, role, look):
    name = "Performer_%s_%s" % (identity, LOOKS[look][0])
    root = {"name": name, "components": [character(identity, look)], "children": [body(identity, role, look)]}
    if identity == DOUBLE_PERFORMER:
        # The twin stands a little behind and to the right, and dances without a voice of its own.
        twin = {"name": "Twin", "transform": {"position": [0.95, -0.35], "scale": 0.62},
                "components": [character(identity, look, picture="Twin/Body", sounds=False)],
                "children": [body(identity, role, look, path="Twin/Body", with_sound=False)]}
        root["children"][0]["transform"] = {"position": [-0.35, 0]}
        root["children"].append(twin)
        root["components"].append({"type": "DoubleCharacter", "fields": {"character": ".", "otherCharacter": "Twin"}})
    return name, {"objects": [root]}


def image(sprite_path=None, color=None, raycast=False, extra=None):
    f = {"raycastTarget": raycast}
    if sprite_path:
        f["sprite"] = sprite_path
    if color:
        f["color"] = color
    if extra:
        f.update(extra)
    return {"type": "Image", "fields": f}


def rect(anchor, size, pos=(0, 0), pivot=None):
    r = {"anchorMin": list(anchor[0]), "anchorMax": list(anchor[1]), "sizeDelta": list(size),
         "anchoredPosition": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


CENTRE = ((0.5, 0.5), (0.5, 0.5))
STRETCH = ((0, 0), (1, 1))


def overlay_button(name, x, glyph):
    return {"name": name, "rect": rect(CENTRE, (84, 84), (x, 0)),
            "components": [image("art/ui/button_round.svg", raycast=True), {"type": "Button"}],
            "children": [{"name": "Glyph", "rect": rect(CENTRE, (56, 56)),
                          "components": [image("art/ui/" + glyph, extra={"preserveAspect": True})]}]}


def overlay():
    """One slot's control overlay: mute, only-me and close, in a row over the slot."""
    buttons = {"name": "Buttons", "rect": rect(CENTRE, (280, 96)), "components": [
        {"type": "ButtonsVocel", "fields": {
            "b_Mute": "Buttons/Mute", "b_OnlyMute": "Buttons/OnlyMe", "b_Close": "Buttons/Close",
            "Mute": "Buttons/Mute/Glyph", "OnlyMe": "Buttons/OnlyMe/Glyph", "Outline": "Buttons/Outline"}}],
        "children": [
            {"name": "Outline", "active": False, "rect": rect(CENTRE, (288, 100)),
             "components": [image("art/ui/button_square.svg", [0.85, 0.1, 0.15, 0.9])]},
            overlay_button("Mute", -94, "icon_mute.svg"),
            overlay_button("OnlyMe", 0, "icon_solo.svg"),
            overlay_button("Close", 94, "icon_close.svg")]}
    return {"name": "Overlay", "active": False, "rect": rect(CENTRE, (280, 96)), "children": [buttons]}


def canvas_follow():
    return {"objects": [{"name": "Canvas_Follow", "rect": {}, "components": [
        {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortingOrder": 20}},
        {"type": "buttonsCanvas"}],
        "children": [{"name": "Follow", "rect": rect(CENTRE, (280, 96)), "components": [
            {"type": "WorldPosition", "fields": {
                "vocelCanvasTemplate": "Follow/Overlay",
                "vocelCanvasTemplateAsset": "templates/Vocel_Overlay.json",
                "offset": [0, 0, 0]}}],
            # The first overlay is the template itself; the others are built from it in code.
            "children": [{"template": "templates/Vocel_Overlay.json", "name": "Overlay"}]}]}]}


# ------------------------------------------------------------------ the scene

def bind(target, component, method, arg=None):
    b = {"target": target, "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def ui_button(name, r, sprite_path, onclick, color=None, children=None, active=True):
    o = {"name": name, "rect": r, "components": [
        image(sprite_path, color, raycast=True), {"type": "Button", "fields": {"onClick": onclick}}]}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def text(name, r, value, size=44, align=None):
    f = {"text": value, "fontSize": size, "bold": True, "raycastTarget": False, "color": [0.1, 0.1, 0.1, 1]}
    if align:
        f["alignment"] = align
    return {"name": name, "rect": r, "components": [{"type": "Text", "fields": f}]}


def tray():
    icons = []
    per_row = 10
    cell, gap_x, gap_y = 92, 12, 10
    for i, (identity, _) in enumerate(IDENTITIES):
        row, col = divmod(i, per_row)
        in_row = min(per_row, len(IDENTITIES) - row * per_row)
        x = (col - (in_row - 1) / 2) * (cell + gap_x)
        y = 170 - row * (cell + gap_y)
        icons.append({"name": "Icon_" + identity, "rect": rect(((0.5, 0), (0.5, 0)), (cell, cell), (x, y)),
                      "components": [
                          {"type": "CanvasGroup"},
                          {"type": "DargDropUI", "fields": {
                              "Template_Cute": "templates/Performer_%s_Cute.json" % identity,
                              "Template_Horror": "templates/Performer_%s_Horror.json" % identity,
                              "Enabled_Icon": "art/icons/icon_%s_cute_enabled.svg" % identity,
                              "Disaled_Icon": "art/icons/icon_%s_cute_disabled.svg" % identity}}],
                      "children": [{"name": "Active", "rect": rect(STRETCH, (0, 0)), "components": [
                          image("art/icons/icon_%s_cute_enabled.svg" % identity, raycast=True,
                                extra={"preserveAspect": True})]}]})
    return {"name": "Tray", "rect": rect(((0, 0), (1, 0)), (0, 240), (0, 120)), "components": [
        image("art/ui/tray.svg")], "children": [
        {"name": "AccentTint", "rect": rect(STRETCH, (0, 0)), "components": [image("art/ui/tray.svg", [0, 0, 0, 0])]},
        {"name": "Icons", "rect": rect(STRETCH, (0, 0)), "children": icons}]}


ACCENTS = [("NoneBtn", "Red", [0.92, 0.92, 0.92, 1]), ("RedBtn", "Yellow", [1, 0.2, 0.25, 1]),
           ("YellowBtn", "Green", [1, 0.85, 0.1, 1]), ("GreenBtn", "Blue", [0.2, 0.85, 0.3, 1]),
           ("BlueBtn", "Purple", [0.2, 0.8, 1, 1]), ("PurpleBtn", "None", [0.8, 0.3, 1, 1])]


def settings_panel():
    ui = "UiManager"
    dark_row = {"name": "DarkModeRow", "rect": rect(CENTRE, (800, 120), (0, 90)), "children": [
        text("Label", rect(((0, 0.5), (0, 0.5)), (460, 100), (240, 0)), "Dark mode", 48, "MiddleLeft"),
        ui_button("DarkMode_Off", rect(((1, 0.5), (1, 0.5)), (160, 80), (-100, 0)), "art/ui/toggle_off.svg",
                  [bind(ui, "UiManager", "ClickDarkMode_Off", True)]),
        ui_button("DarkMode_On", rect(((1, 0.5), (1, 0.5)), (160, 80), (-100, 0)), "art/ui/toggle_on.svg",
                  [bind(ui, "UiManager", "ClickDarkMode_On")], active=False),
        {"name": "Disabled_DarkModeSwitcher", "active": False, "rect": rect(((1, 0.5), (1, 0.5)), (170, 90), (-100, 0)),
         "components": [image("art/ui/white.svg", [0.4, 0.4, 0.4, 0.85], raycast=True)]}]}
    faces = [ui_button(face, rect(((1, 0.5), (1, 0.5)), (90, 90), (-100, 0)), "art/ui/button_round.svg",
                       [bind(ui, "UiManager", nxt)], colour, active=(face == "NoneBtn"))
             for face, nxt, colour in ACCENTS]
    accent_row = {"name": "AccentRow", "rect": rect(CENTRE, (800, 120), (0, -50)), "children": [
        text("Label", rect(((0, 0.5), (0, 0.5)), (460, 100), (240, 0)), "Accent", 48, "MiddleLeft")] + faces + [
        {"name": "Disabled_AccentColorSwitcher", "active": False, "rect": rect(((1, 0.5), (1, 0.5)), (100, 100), (-100, 0)),
         "components": [image("art/ui/white.svg", [0.4, 0.4, 0.4, 0.85], raycast=True)]}]}
    popup = {"name": "Popup", "rect": rect(CENTRE, (1000, 620)), "components": [image("art/ui/popup.svg", raycast=True)],
             "children": [
                 text("Title", rect(((0.5, 1), (0.5, 1)), (800, 110), (0, -80)), "Settings", 64, "MiddleCenter"),
                 dark_row, accent_row,
                 ui_button("CuteMode_Button", rect(CENTRE, (380, 100), (0, -190)), "art/ui/button_square.svg",
                           [bind("BeatManager", "BeatManager", "Back_to_Cute"), bind(ui, "UiManager", "CloseSettings_Panel")],
                           [1, 0.75, 0.85, 1], active=False,
                           children=[{"name": "Glyph", "rect": rect(CENTRE, (80, 80)),
                                      "components": [image("art/ui/icon_cute.svg", extra={"preserveAspect": True})]}]),
                 text("CuteMode_Text", rect(CENTRE, (800, 60), (0, -265)), "Back to cute", 36, "MiddleCenter"),
                 ui_button("Close", rect(((1, 1), (1, 1)), (90, 90), (-40, -40)), "art/ui/button_round.svg",
                           [bind(ui, "UiManager", "CloseSettings_Panel")], [1, 0.4, 0.45, 1],
                           children=[{"name": "Glyph", "rect": rect(CENTRE, (60, 60)),
                                      "components": [image("art/ui/icon_close.svg", extra={"preserveAspect": True})]}]),
                 # The ways off the stage: the main menu and the mode catalogue.
                 ui_button("MainMenu", rect(((0, 1), (0, 1)), (90, 90), (40, -40)), "art/ui/button_round.svg",
                           [bind(ui, "UiManager", "MainMenu")],
                           children=[{"name": "Glyph", "rect": rect(CENTRE, (60, 60)),
                                      "components": [image("art/ui/icon_home.svg", extra={"preserveAspect": True})]}]),
                 ui_button("SelectMod", rect(((0, 1), (0, 1)), (90, 90), (150, -40)), "art/ui/button_round.svg",
                           [bind(ui, "UiManager", "SelectMod")],
                           children=[{"name": "Glyph", "rect": rect(CENTRE, (60, 60)),
                                      "components": [image("art/ui/icon_back.svg", extra={"preserveAspect": True})]}])]}
    popup["children"][4]["active"] = False  # CuteMode_Text: only in horror
    return {"name": "SettingsPanel", "active": False, "rect": rect(STRETCH, (0, 0)),
            "components": [image("art/ui/white.svg", [0, 0, 0, 0.55], raycast=True)], "children": [popup]}


def scene():
    holders = []
    for i in range(SLOT_COUNT):
        x = round((i - (SLOT_COUNT - 1) / 2) * SLOT_SPACING, 4)
        holders.append({"name": "Holder%d" % i, "transform": {"position": [x, SLOT_Y], "scale": SLOT_SCALE},
                        "components": [{"type": "AudioPlayer", "fields": {"playOnAwake": False}}],
                        "children": [{"name": "Vocel", "components": [
                            {"type": "SpriteRenderer", "fields": {"sprite": "art/slots/slot_cute_idle.svg"}},
                            {"type": "Animator", "fields": {"controller": "anim/slot.json"}},
                            {"type": "BoxCollider2D", "fields": {"size": PERFORMER_SIZE}},
                            {"type": "Vocel"}]}]})
    ui_fields = {
        "beatManager": "BeatManager",
        "SettingsPanel": "Canvas_Settings/SettingsPanel",
        "DarkMode_On": "Canvas_Settings/SettingsPanel/Popup/DarkModeRow/DarkMode_On",
        "DarkMode_Off": "Canvas_Settings/SettingsPanel/Popup/DarkModeRow/DarkMode_Off",
        "SettingsBg": "Canvas_Settings/SettingsPanel/Popup",
        "SettingsTitles": ["Canvas_Settings/SettingsPanel/Popup/Title",
                           "Canvas_Settings/SettingsPanel/Popup/DarkModeRow/Label",
                           "Canvas_Settings/SettingsPanel/Popup/AccentRow/Label",
                           "Canvas_Settings/SettingsPanel/Popup/CuteMode_Text"],
        "BackgroundElements": ["Canvas/Tray", "Canvas/SettingsButton"],
        "colorSwitchPanels": ["Canvas_Settings/SettingsPanel/Popup/DarkModeRow",
                              "Canvas_Settings/SettingsPanel/Popup/AccentRow"],
        "Vocels_PositionParent": "PositionParent",
        "Background": "Background",
        "BlackImage": "Canvas_Black/BlackPanel",
        "BlackSpriteDefault": "art/panels/black_panel.svg",
        "AccentElemets": ["Canvas/Tray/AccentTint"],
        "CuteMode_Button": "Canvas_Settings/SettingsPanel/Popup/CuteMode_Button",
        "CuteMode_Text": "Canvas_Settings/SettingsPanel/Popup/CuteMode_Text",
        "Disabled_DarkModeSwitcher": "Canvas_Settings/SettingsPanel/Popup/DarkModeRow/Disabled_DarkModeSwitcher",
        "Disabled_AccentColorSwitcher": "Canvas_Settings/SettingsPanel/Popup/AccentRow/Disabled_AccentColorSwitcher",
        "positionCanvasFollow": 2.05,
    }
    for face, _, _ in ACCENTS:
        ui_fields[face] = "Canvas_Settings/SettingsPanel/Popup/AccentRow/" + face
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "fields": {"orthographicSize": 5, "backgroundColor": SKY}}]},
        # The clock moves and scales this parent for wide and tall screens; the picture inside
        # is lifted so that the floor sits behind the slot row and the sky fills the top.
        {"name": "Background", "children": [{"name": "Picture", "transform": {"position": [0, 1.12], "scale": 1.2},
                                              "components": [{"type": "SpriteRenderer", "fields": {
                                                  "sprite": "art/backgrounds/bg_Original_cute.svg", "sortingOrder": -100}}]},
                                             # More floor below the picture, for tall screens where
                                             # the tray's round corners would show the sky.
                                             {"name": "FloorFill", "transform": {"position": [0, -8.3], "scale": [260, 40, 1]},
                                              "components": [{"type": "SpriteRenderer", "fields": {
                                                  "sprite": "art/ui/white.svg", "color": FLOOR, "sortingOrder": -101}}]}]},
        {"name": "UiManager", "components": [{"type": "UiManager", "fields": ui_fields}]},
        {"name": "BeatManager", "components": [
            {"type": "Animator", "fields": {"controller": "anim/clock.json"}},
            {"type": "BeatManager", "fields": {
                "mods": "Original", "uiManager": "UiManager", "vocelParent": "PositionParent",
                "BlackPanel": "Canvas_Black/BlackPanel", "fadeOnHorror": False, "fadeOnCute": False,
                "alwaysHorrorMode": False}}]},
        {"name": "PositionParent", "children": holders},
        {"name": "Canvas", "rect": {}, "components": [
            {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortingOrder": 10}}],
         "children": [
             tray(),
             ui_button("SettingsButton", rect(((1, 1), (1, 1)), (110, 110), (-80, -80)), "art/ui/button_round.svg",
                       [bind("UiManager", "UiManager", "OpenSettings_Panel")],
                       children=[{"name": "Glyph", "rect": rect(CENTRE, (72, 72)),
                                  "components": [image("art/ui/icon_settings.svg", extra={"preserveAspect": True})]}])]},
        {"name": "Canvas_Black", "rect": {}, "components": [
            {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortingOrder": 40}}],
         "children": [{"name": "BlackPanel", "active": False, "rect": rect(STRETCH, (0, 0)),
                       "components": [image("art/panels/black_panel.svg", [0, 0, 0, 1], raycast=True)]}]},
        {"name": "Canvas_Settings", "rect": {}, "components": [
            {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortingOrder": 30}}],
         "children": [settings_panel()]},
    ]
    return {"name": "stage_original", "objects": objects}


# ------------------------------------------------------------------ writing

def write(rel, data):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    check_patterns()
    write("anim/clock.json", clock_controller())
    write("anim/slot.json", slot_controller())
    for identity, role in IDENTITIES:
        for look in LOOKS:
            name, tmpl = performer_template(identity, role, look)
            write("templates/%s.json" % name, tmpl)
            if identity in ANIMATOR_PERFORMERS:
                write("anim/performers/%s_%s.json" % (identity, look), performer_controller(identity, role, look))
    write("templates/Vocel_Overlay.json", {"objects": [overlay()]})
    write("templates/Canvas_Follow.json", canvas_follow())
    write("scenes/stage_original.json", scene())


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the stage scene of every mode beyond Original from the Original stage and the table below.

    python3 tools/stages/make_stages.py BASE_SCENE BUILTIN_DIR DOWNLOAD_DIR STAMP

BASE_SCENE is assets/scenes/stage_original.json. A built-in stage is written to
BUILTIN_DIR/scenes/<key>.json (the build's generated folder, where the game finds it like any
asset); a downloadable one to DOWNLOAD_DIR/<key>/scenes/<key>.json, which tools/catalogue packs
into the shipped catalogue. STAMP lists what was written, one path a line.

Some stages have vector-drawn performers and slots. Their clips and templates are written to
BUILTIN_DIR too (anim/vector/, templates/vector/), made from the performers' frame-key templates
that tools/performer_assets wrote there before: the same poses at the same times, as one clip
that holds both loops.

Why a generator: every stage shares the Original stage's clock, slots, tray, overlay, record
button and settings panel (about 2,600 lines); what differs per mode is a handful of objects and
fields. Nine hand-edited copies would drift apart with every change to the Original stage, so
each mode is the Original stage plus the few lines of its row here, and a change to the Original
stage reaches every mode at the next build.
"""
import copy
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "json_style"))
from format_json import format_text  # noqa: E402


def rgb(hex_colour, alpha=1.0):
    v = int(hex_colour, 16)
    return [round(((v >> 16) & 255) / 255, 3), round(((v >> 8) & 255) / 255, 3), round((v & 255) / 255, 3), alpha]


# One row per mode. `sky` is the top of the cute background's sky (the camera clears with it, so a
# tall screen shows more sky), `floor` its floor colour (the fill under the picture for tall
# screens); both are the palette of the mode's background in tools/artgen/src/themes.cpp.
# How a stage re-dresses for horror follows from its mode (make_stage): Drema's and Pupsa's
# dressings swap the background picture; Zindle's and Snorvel's show one of two background
# objects; the modes without a dressing of their own switch the same two objects from the
# clock's horror and cute lists.
# `vector` lists the identities whose icons place vector-drawn performers (performers drawn by
# frame keys only: their poses and times become the clip); `vectorSlots` draws every slot with
# vector clips, a cute and a horror look each; `specials` names the stage's special members
# (SPECIALS below).
STAGES = [
    {"mode": "Zindle", "key": "stage_zindle", "builtin": True, "sky": "ffb0da", "floor": "7fd8b8",
     "vector": ["Pink", "Yellow"], "vectorSlots": True,
     "specials": ["zindle_new_things", "lime_wobble", "dancing_crowd"]},
    {"mode": "Kelv3", "key": "stage_kelv3", "builtin": False, "sky": "ff8fa8", "floor": "5e5680",
     "specials": ["shaking_city"]},
    {"mode": "Drema", "key": "stage_drema", "builtin": True, "sky": "2e2a78", "floor": "54479a"},
    {"mode": "Pupsa", "key": "stage_pupsa", "builtin": False, "sky": "5fd0e0", "floor": "e0bf7a"},
    {"mode": "Snorvel", "key": "stage_snorvel", "builtin": True, "sky": "a8dcff", "floor": "d2e4f4",
     "vector": ["White", "Blue", "SkyBlue"], "vectorSlots": True, "specials": ["snowfall"]},
    {"mode": "Mullox", "key": "stage_mullox", "builtin": False, "sky": "9fe8b8", "floor": "4f9e3a",
     "specials": ["phase_slots", "drifting_clouds", "watching_eyes", "cloud_rider", "static_drag"]},
    {"mode": "Fradel", "key": "stage_fradel", "builtin": False, "sky": "ffb870", "floor": "e0b060",
     "vector": ["Tan", "Orange", "Barkel"], "specials": ["drifting_clouds", "audience"]},
    {"mode": "Kelv5", "key": "stage_kelv5", "builtin": False, "sky": "0e0a36", "floor": "6a6290",
     "vector": ["Siver", "Purple", "Green"], "vectorSlots": True,
     "specials": ["tablet_corrections", "grimvale_black", "night_sky"]},
    {"mode": "Trebbo", "key": "stage_trebbo", "builtin": False, "sky": "ffbf8a", "floor": "9a6036",
     "specials": ["lively_tray", "jester_black", "tablet_corrections", "flashing_lime"]},
]

# Vector-drawn performers: 48 frames a second make every frame key of the performer table a whole
# number of frames. Loop 1 starts at frame 0, loop 2 at one loop length, the clip goes back to
# loop 1 at twice that; the frame after the end frame is the rest pose, never reached by the loops.
CLIP_RATE = 48
LOOP_SECONDS = 5.0
LOOP_FRAMES = int(CLIP_RATE * LOOP_SECONDS)
IDLE_FRAME = 2 * LOOP_FRAMES + 1
# Vector-drawn slots: 16 idle frames (artgen's slot_<look>_idle_NN.svg) at 12 frames a second:
# the dashes march round (0-7), the glow breathes (8-15), or both in a row.
SLOT_RATE = 12
SLOT_IDLE_RANGES = [[0, 7], [8, 15], [0, 15]]

# The mode numbers: each stage reports itself under its mode's number (its level, also the level
# index of the recordings made on it, which the library shows with the mode's picture).
MODE_NUMBER = {m: i for i, m in enumerate(
    ["Original", "Zindle", "Kelv3", "Drema", "Pupsa", "Snorvel", "Mullox", "Fradel", "Kelv5", "Trebbo"])}

# The modes whose clock calls a dressing of their own, and the BeatManager field that names it.
DRESSING_FIELD = {"Zindle": "zindleMod", "Drema": "dremaMod", "Pupsa": "pupsaMod", "Snorvel": "snorvelMod"}


def bg(mode, look):
    return "art/backgrounds/bg_%s_%s.svg" % (mode, look)


def root(scene, name):
    for o in scene["objects"]:
        if o["name"] == name:
            return o
    raise KeyError("the base stage has no root object " + name)


def child(obj, name):
    for c in obj.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError("%s has no child %s" % (obj["name"], name))


def component(obj, type_name):
    for c in obj.get("components", []):
        if c["type"] == type_name:
            return c
    raise KeyError("%s has no %s" % (obj["name"], type_name))


def insert_after(scene, after_name, obj):
    names = [o["name"] for o in scene["objects"]]
    scene["objects"].insert(names.index(after_name) + 1, obj)


def binding(target, comp, method, arg):
    return {"target": target, "component": comp, "method": method, "arg": arg}


def horror_picture(picture, mode):
    """A second background picture, hidden on the cute stage, in the cute one's place."""
    horror = copy.deepcopy(picture)
    horror["name"] = "HorrorPicture"
    horror["active"] = False
    component(horror, "SpriteRenderer")["fields"]["sprite"] = bg(mode, "horror")
    return horror


def find_component(obj, type_name):
    for c in obj.get("components", []):
        if c["type"] == type_name:
            return c
    for ch in obj.get("children", []):
        found = find_component(ch, type_name)
        if found:
            return found
    return None


def vector_performer(templates_dir, identity, look, name_suffix=""):
    """The clip, muted clip and template of a vector-drawn performer, from its frame-key template.
    Returns {asset path: document}; the template's own components beyond the drawing (the black
    performer's horror switch) are kept."""
    name = "Performer_%s_%s" % (identity, look)
    with open(os.path.join(templates_dir, name + ".json"), encoding="utf-8") as f:
        source = json.load(f)["objects"][0]
    keys = find_component(source, "AnimationTest")
    if not keys or find_component(source, "Animator") or find_component(source, "DoubleCharacter"):
        raise ValueError(name + " is not drawn by frame keys alone; it cannot become a vector clip")
    keys = keys["fields"]
    character = component(source, "Character")["fields"]
    frames = []
    for start, loop in ((0, keys["animationKeys1"]), (LOOP_FRAMES, keys["animationKeys2"])):
        t = 0.0
        for key in loop:
            frames.append({"frame": start + round(t * CLIP_RATE), "sprite": key["index"]})
            t += key["duration"]
        if abs(t - LOOP_SECONDS) > 1e-6:
            raise ValueError("%s: a loop of %.4f s, not %.1f s" % (name, t, LOOP_SECONDS))
    low = look.lower()
    art = "art/performers/%s_%s_" % (identity, low)
    # The end frame shows loop 1's first picture (the clip is back there at once); then the rest pose.
    frames.append({"frame": 2 * LOOP_FRAMES, "sprite": frames[0]["sprite"]})
    frames.append({"frame": IDLE_FRAME, "sprite": art + "idle.svg"})
    clip_path = "anim/vector/%s_%s.json" % (identity, low)
    muted_path = "anim/vector/%s_%s_muted.json" % (identity, low)
    clip = {"name": "%s_%s" % (identity, low), "frameRate": CLIP_RATE, "frameCount": IDLE_FRAME + 1, "frames": frames}
    muted = {"name": "%s_%s_muted" % (identity, low), "frameRate": CLIP_RATE, "frameCount": IDLE_FRAME + 1,
             "frames": [{"frame": 0, "sprite": art + "muted.svg"}]}
    fields = {k: character[k] for k in ("moveDistance", "moveSpeed", "Sound1", "Sound2") if k in character}
    kept = [copy.deepcopy(c) for c in source["components"] if c["type"] != "Character"]
    template = {"objects": [{
        "name": name,
        "components": [
            {"type": "Character", "fields": fields},
            {"type": "SwfWrapper", "fields": {"firstLoopFrame": 0, "secondLoopFrame": LOOP_FRAMES,
                                              "idleFrame": IDLE_FRAME}}] + kept,
        "children": [
            {"name": "Clip", "components": [
                {"type": "SpriteRenderer", "fields": {"sprite": art + "idle.svg"}},
                {"type": "VectorClipPlayer", "fields": {"clip": clip_path}},
                {"type": "VectorClipController", "fields": {"autoPlay": False}}]},
            {"name": "Muted", "active": False, "components": [
                {"type": "SpriteRenderer", "fields": {"sprite": art + "muted.svg"}},
                {"type": "VectorClipPlayer", "fields": {"clip": muted_path}},
                {"type": "VectorClipController", "fields": {"autoPlay": False}}]}]}]}
    return {clip_path: clip, muted_path: muted, "templates/vector/%s%s.json" % (name, name_suffix): template}


def slot_clips():
    """The idle clip of each look of a vector-drawn slot. Returns {asset path: document}."""
    out = {}
    for look in ("cute", "horror"):
        out["anim/vector/slot_%s_idle.json" % look] = {
            "name": "slot_%s_idle" % look, "frameRate": SLOT_RATE,
            "frames": ["art/slots/slot_%s_idle_%02d.svg" % (look, n) for n in range(16)]}
    return out


def draw_slots_with_vectors(scene):
    """Every slot of the row drawn by two vector-clip looks instead of its sprite."""
    for holder in root(scene, "PositionParent")["children"]:
        vocel = child(holder, "Vocel")
        vocel["components"] = [c for c in vocel["components"] if c["type"] != "SpriteRenderer"]
        looks = []
        for look in ("cute", "horror"):
            looks.append({
                "name": "Swf_" + look.capitalize(), "active": look == "cute",
                "components": [
                    {"type": "SpriteRenderer", "enabled": False,
                     "fields": {"sprite": "art/slots/slot_%s_selected.svg" % look}},
                    {"type": "SwfVocelWrapper", "fields": {
                        "delayRange": [0.6, 2.4], "animationRanges": SLOT_IDLE_RANGES,
                        "vocelAppearSettings": {"startValue": -0.6, "endValue": 0, "duration": 0.35,
                                                "ease": "OutBack"}}}],
                "children": [{"name": "Clip", "components": [
                    {"type": "SpriteRenderer", "fields": {"sprite": "art/slots/slot_%s_idle_00.svg" % look}},
                    {"type": "VectorClipPlayer", "fields": {"clip": "anim/vector/slot_%s_idle.json" % look}},
                    {"type": "VectorClipController", "fields": {"autoPlay": False}}]}]})
        vocel["children"] = looks + vocel.get("children", [])
        vocel["components"].append({"type": "VocelSwfSwitch", "fields": {
            "cute": "PositionParent/%s/Vocel/Swf_Cute" % holder["name"],
            "horror": "PositionParent/%s/Vocel/Swf_Horror" % holder["name"]}})


def place_vector_performers(scene, identities):
    """The tray icons of these identities place their vector-drawn performers."""
    for identity in identities:
        icon = child(child(child(root(scene, "Canvas"), "Tray"), "Icons"), "Icon_" + identity)
        fields = component(icon, "DargDropUI")["fields"]
        fields["Template_Cute"] = "templates/vector/Performer_%s_Cute.json" % identity
        fields["Template_Horror"] = "templates/vector/Performer_%s_Horror.json" % identity


SLOTS = ["PositionParent/Holder%d/Vocel" % i for i in range(7)]


def zindle_new_things(scene, pieces, templates_dir):
    """Dragging the black icon on the cute stage: a red overlay, the horror background flickering
    in, a low glitch, and the slots' horror look, until the icon is let go."""
    insert_after(scene, "Canvas_DragFX", {
        "name": "Canvas_RedOverlay", "rect": {},
        "components": [{"type": "Canvas", "fields": {
            "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortingOrder": 4}}],
        "children": [{
            "name": "Red", "active": False,
            "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]},
            "components": [{"type": "Image", "fields": {
                "raycastTarget": False, "sprite": "art/ui/white.svg", "color": [0.85, 0.02, 0.1, 0.22]}}]}]})
    insert_after(scene, "ZindleMod", {"name": "ZindleNewThings", "components": [
        {"type": "AudioPlayer", "fields": {"clip": "sounds/glitch.wav", "loop": True, "playOnAwake": False}},
        {"type": "SpecialZindleNewThings", "fields": {
            "beatManager": "BeatManager", "blackDragUI": "Canvas/Tray/Icons/Icon_Black", "audioSource": "ZindleNewThings",
            "flickerInterval": 0.15, "horrorBg": "Background/HorrorPicture", "cuteBg": "Background/Picture",
            "redOverlay": "Canvas_RedOverlay/Red",
            # Mostly the candy land's horror, with glimpses of a torn curtain now and then.
            "horrorBgSprites": [bg("Zindle", "horror")] * 5 + [bg("generic", "horror")], "vocels": SLOTS}}]})


def lime_wobble(scene, pieces, templates_dir):
    """Lime shivers at the start of its first loop, each time round."""
    for look in ("Cute", "Horror"):
        with open(os.path.join(templates_dir, "Performer_Lime_%s.json" % look), encoding="utf-8") as f:
            template = json.load(f)
        template["objects"][0]["components"].append({"type": "LimeSpecialZindleNewThings"})
        pieces["templates/special/Performer_Lime_Wobble_%s.json" % look] = template
    icon = child(child(child(root(scene, "Canvas"), "Tray"), "Icons"), "Icon_Lime")
    fields = component(icon, "DargDropUI")["fields"]
    fields["Template_Cute"] = "templates/special/Performer_Lime_Wobble_Cute.json"
    fields["Template_Horror"] = "templates/special/Performer_Lime_Wobble_Horror.json"


def shaking_city(scene, pieces, templates_dir):
    """The horror city trembles: its picture tilts to a new random angle every 0.08 s."""
    horror = child(root(scene, "Background"), "HorrorPicture")
    horror["components"].append({"type": "QvrKelv3Mountain", "fields": {"flickerInterval": 0.08}})


def phase_slots(scene, pieces, templates_dir):
    """The slots drop into place from above whenever they appear."""
    for holder in root(scene, "PositionParent")["children"]:
        child(holder, "Vocel")["components"].append({"type": "SpecialPhaseVocel", "fields": {
            "idleSprite": "art/slots/slot_cute_idle.svg", "selectedSprite": "art/slots/slot_cute_selected.svg",
            "appearDist": 6, "appearSpeed": 6, "upsideDown": True}})


def lively_tray(scene, pieces, templates_dir):
    """The cute tray sways: every icon but the black one rocks to and fro while the black one
    trembles in place; on the horror stage they stand still and the black icon wears its horror
    picture."""
    icons = child(child(root(scene, "Canvas"), "Tray"), "Icons")["children"]
    # The black icon's picture trembles inside a holder of its own, so the icon (which takes the
    # drags and keeps its place in the tray) does not move; its dark layer stays a direct child.
    black = tray_icon(scene, "Black")
    picture = child(black, "Active")
    black["children"].remove(picture)
    full = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}
    black["children"].insert(0, {"name": "Shaker", "rect": full, "children": [picture]})
    component(black, "DargDropUI")["fields"]["activeSprite"] = "Canvas/Tray/Icons/Icon_Black/Shaker/Active"
    insert_after(scene, "Canvas", {"name": "LivelyTray", "components": [{"type": "SpecialQuorpa", "fields": {
        "icons": ["Canvas/Tray/Icons/" + icon["name"] for icon in icons],
        "beatManager": "BeatManager",
        "blackHorrorEnabledIcon": "art/icons/icon_Black_horror_enabled.svg",
        "blackCuteEnabledIcon": "art/icons/icon_Black_cute_enabled.svg",
        # A restless shiver for the whole stage: small offsets, eighteen a second, never fading.
        "shakeSettings": {"strength": [5, 4, 0], "frequency": 18, "falloff": False, "duration": 1, "cycles": -1},
        "rotationAnimSettings": {"startValue": -6, "endValue": 6, "duration": 0.625, "ease": "InOutSine",
                                 "cycles": -1, "cycleMode": "BackAndForth"}}}]})


def jester_black(scene, pieces, templates_dir):
    """The evil black performer flickers through its horror poses while it sings."""
    with open(os.path.join(templates_dir, "Performer_Black_Cute.json"), encoding="utf-8") as f:
        cute = json.load(f)
    with open(os.path.join(templates_dir, "Performer_Black_Horror.json"), encoding="utf-8") as f:
        evil = json.load(f)
    find_component(cute["objects"][0], "ZindleSpecialBlack")["fields"]["Black_Evil_Template"] = \
        "templates/special/Performer_Black_Jester_Horror.json"
    poses = ["art/performers/Black_horror_%s.svg" % k for k in ("mouth_open", "mouth_wide", "lean_left", "lean_right")]
    evil["objects"][0]["components"].append({"type": "SpecialBlackEvilJesterin", "fields": {
        "animationSpeedMultiplier": 4, "spriteRenderer": "Body", "horrorSprites": poses}})
    pieces["templates/special/Performer_Black_Jester_Cute.json"] = cute
    pieces["templates/special/Performer_Black_Jester_Horror.json"] = evil
    icon = child(child(child(root(scene, "Canvas"), "Tray"), "Icons"), "Icon_Black")
    component(icon, "DargDropUI")["fields"]["Template_Cute"] = "templates/special/Performer_Black_Jester_Cute.json"


def drifting_clouds(scene, pieces, templates_dir):
    """Clouds drift across the cute sky (they belong to the cute picture and hide with it)."""
    picture = child(root(scene, "Background"), "Picture")
    # In the picture's frame: it is lifted 1.12 and scaled 1.2, so these are about -14.5 .. 14.5
    # units across the world and 3 to 4.5 units up.
    clouds = [{"name": "Cloud%d" % i, "transform": {"position": [x, y]},
               "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/scenery/cloud.svg",
                                                                    "color": [1, 1, 1, 0.9], "sortingOrder": -99}}]}
              for i, (x, y) in enumerate([(-9.0, 2.9), (-2.5, 2.2), (4.0, 2.6), (10.0, 1.9)])]
    picture.setdefault("children", []).append({
        "name": "Clouds",
        "components": [{"type": "CloudsAnimator", "fields": {
            "replaceSprite": False, "start": "Background/Picture/Clouds/CloudStart",
            "end": "Background/Picture/Clouds/CloudEnd", "speedRange": [0.25, 0.6], "sizeRange": [0.8, 1.25]}}],
        "children": clouds + [{"name": "CloudStart", "transform": {"position": [-12.5, 2.4]}},
                              {"name": "CloudEnd", "transform": {"position": [12.5, 2.4]}}]})


def snowfall(scene, pieces, templates_dir):
    """Snow falls in front of the background; on the horror stage (whose dressing only stops
    drawing the cute picture) it goes on falling, grey against the red."""
    child(root(scene, "Background"), "Picture").setdefault("children", []).append({
        "name": "Snowfall", "transform": {"position": [0, -0.3], "scale": [3.0, 1.6]},
        "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/scenery/snowfall.svg", "sortingOrder": -95}},
                       {"type": "SpriteScroller", "fields": {"scrollSpeed": [0.02, -0.09]}}]})


def tablet_corrections(scene, pieces, templates_dir):
    """The mode's own layout on wide phones and near-square screens, again after each resize:
    Trebbo re-centres or lowers its slot row; Kelv5 closes the tall sky of a tablet with a band of
    night across the top."""
    mode = component(root(scene, "BeatManager"), "BeatManager")["fields"]["mods"]
    fields = {"mods": mode, "uiManager": "UiManager"}
    corrector = {"name": "AspectRatioCorrector", "components": [{"type": "AspectRatioCorrector", "fields": fields}]}
    if mode == "Kelv5":
        insert_after(scene, "Canvas_DragFX", {
            "name": "Canvas_Tablet", "rect": {},
            "components": [{"type": "Canvas", "fields": {
                "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortingOrder": 3}}],
            "children": [{
                "name": "IpadSafePanel", "active": False,
                "rect": {"anchorMin": [0, 0.88], "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]},
                "components": [{"type": "Image", "fields": {
                    "raycastTarget": False, "sprite": "art/ui/white.svg", "color": rgb("0e0a36")}}]}]})
        fields["IpadSafePanel"] = "Canvas_Tablet/IpadSafePanel"
    # After the clock (its layout comes first) and the dressing.
    insert_after(scene, "BeatManager", corrector)


def grimvale_black(scene, pieces, templates_dir):
    """A vector-drawn black performer that waits: it sings one whole loop, and the stage turns to
    horror (with its scare) as its next loop begins."""
    made = vector_performer(templates_dir, "Black", "Cute", "_Grimvale")
    template = made["templates/vector/Performer_Black_Cute_Grimvale.json"]
    performer = template["objects"][0]
    black = component(performer, "ZindleSpecialBlack")["fields"]
    black.update({"horrorModeOnSpawn": False, "blackScreenOnSpawn": False, "offsetTimingToPlay": False})
    # The scream is the stage's own: a canvas with its sound, called by the clock as the stage
    # turns (a template's bindings cannot reach the stage's objects: it is read before they are
    # built). Its player ignores the listener volume, so the scream is heard through the clock's
    # black panel while the rest of the stage stays silent under it.
    black["onSwitchToHorror"] = [{"target": ".", "component": "ZindleSpecialBlack", "method": "ShowBlackScreen"}]
    insert_after(scene, "Canvas_Black", {
        "name": "Canvas_Jumpscare", "rect": {},
        "components": [
            {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortingOrder": 46}},
            {"type": "AudioPlayer", "fields": {"clip": "sounds/jumpscare.wav", "playOnAwake": False}},
            {"type": "GrimvaleJumpscareCanvas", "fields": {"source": "Canvas_Jumpscare"}}]})
    component(root(scene, "BeatManager"), "BeatManager")["fields"]["onHorror"].append(
        {"target": "Canvas_Jumpscare", "component": "GrimvaleJumpscareCanvas", "method": "AE_PlayJumpscare"})
    performer["components"].append({"type": "SpecialBlomiGrimvale", "fields": {"swfWrapper": ".", "specialBlack": "."}})
    pieces.update(made)
    icon = child(child(child(root(scene, "Canvas"), "Tray"), "Icons"), "Icon_Black")
    component(icon, "DargDropUI")["fields"]["Template_Cute"] = "templates/vector/Performer_Black_Cute_Grimvale.json"


def tray_icon(scene, identity):
    return child(child(child(root(scene, "Canvas"), "Tray"), "Icons"), "Icon_" + identity)


def special_performer(scene, pieces, templates_dir, identity, suffix, looks, extend):
    """The tray icon of `identity` places a copy of its performer with something of the stage's
    own: `extend(performer object, look)` adds it to each of `looks` (the other look stays plain)."""
    fields = component(tray_icon(scene, identity), "DargDropUI")["fields"]
    for look in looks:
        with open(os.path.join(templates_dir, "Performer_%s_%s.json" % (identity, look)), encoding="utf-8") as f:
            template = json.load(f)
        extend(template["objects"][0], look)
        path = "templates/special/Performer_%s_%s_%s.json" % (identity, suffix, look)
        pieces[path] = template
        fields["Template_" + look] = path


def key_trigger(key_index, target, comp, method):
    """A frame trigger of a frame-key performer: on reaching key `key_index` of either loop."""
    return [{"loop": loop, "lookForIndex": True, "frameName": str(key_index),
             "eventToInvoke": [{"target": target, "component": comp, "method": method}]}
            for loop in ("Loop1", "Loop2")]


def add_key_triggers(performer, triggers):
    keys = find_component(performer, "AnimationTest")
    if not keys:
        raise ValueError(performer["name"] + " has no frame keys to hang a trigger on")
    keys.setdefault("fields", {}).setdefault("soundsAndFrames", []).extend(triggers)


def shown_by_switch(name, shown):
    """An object whose one job is to show (Horror true) or hide (false) another: the scenery switch
    the stages already use for their two pictures, here with one object only."""
    return {"name": name, "components": [{"type": "ZindleMod", "fields": {"HorrorBackground": shown}}]}


def dancing_crowd(scene, pieces, templates_dir):
    """Orange dances with a crowd of candy fans at its feet: the crowd rises from under the stage
    when Orange comes on, bobs and jostles while it sings, and sinks when it leaves; Orange sways
    and bounces on two keys of each loop. The crowd picture is 12 units wide at scale 1, which
    keeps it inside the tray's straight top edge on every screen (see crowd() in tools/artgen)."""
    pieces["templates/special/Crowd_Candy.json"] = {"objects": [{
        "name": "Crowd_Candy",
        "children": [{"name": "Picture", "transform": {"position": [0, -2.55]},
                      "components": [{"type": "SpriteRenderer", "fields": {
                          "sprite": "art/scenery/crowd_candy.svg", "sortingOrder": -60}}]}]}]}

    def extend(performer, look):
        performer["components"].append({"type": "SpecialKrandalZindleNewThings", "fields": {
            "crowdSpriteTemplate": "templates/special/Crowd_Candy.json",
            "crowdAnimSettings": {"startValue": 0, "endValue": 0.14, "duration": 0.3125, "ease": "InOutSine",
                                  "cycles": -1, "cycleMode": "BackAndForth"},
            "scaleAnimSettings": {"startValue": [0.75, 0.75, 1], "endValue": [1, 1, 1], "duration": 0.3,
                                  "ease": "OutBack"}}})
        add_key_triggers(performer, key_trigger(2, ".", "SpecialKrandalZindleNewThings", "SwayDance") +
                         key_trigger(6, ".", "SpecialKrandalZindleNewThings", "SwayDance"))
    # Only the cute Orange has fans; the horror stage has no one left to cheer.
    special_performer(scene, pieces, templates_dir, "Orange", "Crowd", ["Cute"], extend)


def watching_eyes(scene, pieces, templates_dir):
    """In the horror wood two pairs of eyes blink out of the dark, each at its own pace."""
    horror = child(root(scene, "Background"), "HorrorPicture")
    blink = ["art/scenery/eyes_%s.svg" % k for k in ("open", "open", "open", "open", "half", "shut", "half")]
    horror.setdefault("children", []).extend([
        {"name": "Eyes%d" % i, "transform": {"position": [x, y], "scale": size},
         "components": [{"type": "SpriteRenderer", "fields": {"sprite": blink[0], "sortingOrder": -98}},
                        {"type": "RandomBackground", "fields": {"sprites": blink, "flickerDuration": pace}}]}
        for i, (x, y, size, pace) in enumerate([(-5.6, -0.2, 0.55, 0.24), (4.9, 0.5, 0.4, 0.31)])])


def cloud_rider(scene, pieces, templates_dir):
    """SkyBlue rides down from the clouds onto its slot instead of rising from below."""
    special_performer(scene, pieces, templates_dir, "SkyBlue", "Cloud", ["Cute", "Horror"], lambda performer, look:
                      performer["components"].append({"type": "SpecialCloudVrinkoOSC", "fields": {"startHeight": 9}}))


def static_drag(scene, pieces, templates_dir):
    """Carrying the black icon turns the screen to static with a hiss, through the icon's own drag
    notifications rather than the stock drag effect."""
    icon = tray_icon(scene, "Black")
    icon["components"] = [c for c in icon["components"] if c["type"] != "OnDragFX"]
    component(icon, "AudioPlayer")["fields"]["clip"] = "sounds/glitch.wav"
    icon["components"].append({"type": "KalmaroOnDragFX", "fields": {"StaticFX_Canvas": "Canvas_DragFX/FXPanel"}})
    fields = component(icon, "DargDropUI")["fields"]
    path = "Canvas/Tray/Icons/Icon_Black"
    fields["onBeginDrag"].append(binding(path, "KalmaroOnDragFX", "OnDrag", True))
    fields["onEndDrag"].append(binding(path, "KalmaroOnDragFX", "OnDrag", False))
    fx = child(root(scene, "Canvas_DragFX"), "FXPanel")
    component(fx, "Image")["fields"]["sprite"] = "art/panels/static_fx.svg"


def audience(scene, pieces, templates_dir):
    """An audience stands in front of the stage, heads and waving arms over the tray, and the rest
    of it behind the tray (the same 12-unit picture as Zindle's fans, for the same reason)."""
    pieces["templates/scenery/Audience_Desert.json"] = {"objects": [{
        "name": "Audience_Desert", "transform": {"position": [0, -2.55]},
        "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/scenery/crowd_desert.svg", "sortingOrder": -60}}]}]}
    insert_after(scene, "Background", {"name": "Audience", "components": [
        {"type": "SpawnCrowd", "fields": {"CrowdTemplate": "templates/scenery/Audience_Desert.json"}}]})


def night_sky(scene, pieces, templates_dir):
    """The evening star comes out a few seconds after the stage opens; in horror a red moon rises
    as the black panel lifts, and sets again once the stage is back to cute."""
    picture = child(root(scene, "Background"), "Picture")
    picture.setdefault("children", []).append({
        "name": "EveningStar", "active": False, "transform": {"position": [5.2, 2.9], "scale": 0.8},
        "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/scenery/evening_star.svg", "sortingOrder": -97}}]})
    star = shown_by_switch("EveningStarTimer", "Background/Picture/EveningStar")
    star["components"].append({"type": "StarEventAfterTime", "fields": {
        "_onStart": True, "timer": 3, "corvexEvent": [binding("EveningStarTimer", "ZindleMod", "Horror", True)]}})
    moon = shown_by_switch("BloodMoonTimer", "BloodMoon")
    # The clock's black panel is up for 1.2 s after each switch: the moon changes as it lifts.
    moon["components"].append({"type": "StarEventTrueFalse", "fields": {
        "timer": 1.2,
        "corvexEventTrue": [binding("BloodMoonTimer", "ZindleMod", "Horror", True)],
        "corvexEventFalse": [binding("BloodMoonTimer", "ZindleMod", "Horror", False)]}})
    insert_after(scene, "Background", {
        "name": "BloodMoon", "active": False, "transform": {"position": [-5.4, 3.3], "scale": 0.9},
        "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/scenery/blood_moon.svg", "sortingOrder": -97}}]})
    insert_after(scene, "BloodMoon", star)
    insert_after(scene, "EveningStarTimer", moon)
    clock = component(root(scene, "BeatManager"), "BeatManager")["fields"]
    for event, horror in (("onHorror", True), ("onCute", False)):
        clock[event].append(binding("BloodMoonTimer", "StarEventTrueFalse", "SetIsTrue", horror))
        clock[event].append({"target": "BloodMoonTimer", "component": "StarEventTrueFalse", "method": "StartEvent"})


def flashing_lime(scene, pieces, templates_dir):
    """Lime, the jester's sidekick, lights the stage with a white flash on the fifth key of each loop."""
    insert_after(scene, "Background", {
        "name": "WhiteFlash", "active": False, "transform": {"position": [0, 0], "scale": [30, 12, 1]},
        "components": [{"type": "SpriteRenderer", "fields": {
            "sprite": "art/ui/white.svg", "color": [1, 0.97, 0.9, 0.4], "sortingOrder": 40}}]})

    def extend(performer, look):
        performer["components"].append({"type": "SpecialLimeJesterin", "fields": {"flashInterval": 0.08}})
        add_key_triggers(performer, key_trigger(4, ".", "SpecialLimeJesterin", "E_Flash"))
    special_performer(scene, pieces, templates_dir, "Lime", "Flash", ["Cute", "Horror"], extend)


SPECIALS = {f.__name__: f for f in (zindle_new_things, lime_wobble, shaking_city, phase_slots, lively_tray,
                                     jester_black, drifting_clouds, snowfall, tablet_corrections, grimvale_black,
                                     dancing_crowd, watching_eyes, cloud_rider, static_drag, audience, night_sky,
                                     flashing_lime)}


def make_stage(base, row, pieces, templates_dir):
    scene = copy.deepcopy(base)
    mode = row["mode"]
    scene["name"] = row["key"]

    component(root(scene, "Main Camera"), "Camera")["fields"]["backgroundColor"] = rgb(row["sky"])
    background = root(scene, "Background")
    picture = child(background, "Picture")
    component(picture, "SpriteRenderer")["fields"]["sprite"] = bg(mode, "cute")
    component(child(background, "FloorFill"), "SpriteRenderer")["fields"]["color"] = rgb(row["floor"])

    for o in scene["objects"]:
        for c in o.get("components", []):
            if c["type"] == "LevelEvent":
                c.setdefault("fields", {})["index"] = MODE_NUMBER[mode]

    clock_object = root(scene, "BeatManager")
    clock = component(clock_object, "BeatManager")["fields"]
    clock["mods"] = mode
    del clock["originalMode"]
    scene["objects"].remove(root(scene, "OriginalMode"))

    if mode in ("Drema", "Pupsa"):
        # The dressing swaps the one picture.
        dressing = {"name": mode + "Mod", "components": [
            {"type": mode + "Mod", "fields": {"Background": "Background/Picture", "happy_bg": bg(mode, "cute"),
                                              "horror_bg": bg(mode, "horror")}}]}
    else:
        background["children"].insert(1, horror_picture(picture, mode))
        dressing = None
        if mode == "Zindle":
            dressing = {"name": "ZindleMod", "components": [
                {"type": "ZindleMod", "fields": {"HorrorBackground": "Background/HorrorPicture",
                                                 "CuteBackground": "Background/Picture"}}]}
        elif mode == "Snorvel":
            # Snorvel's dressing sits on the clock's own object: it takes the theme from there.
            clock_object["components"].append({"type": "SnorvelMod", "fields": {
                "Background": "Background/Picture", "HorrorBg": "Background/HorrorPicture"}})
            clock["snorvelMod"] = "BeatManager"
        else:
            # No dressing of its own: the clock calls none, so its horror and cute lists switch
            # the two pictures through a scenery switch that shows one object and hides the other.
            dressing = {"name": "SceneryLooks", "components": [
                {"type": "ZindleMod", "fields": {"HorrorBackground": "Background/HorrorPicture",
                                                 "CuteBackground": "Background/Picture"}}]}
            clock["onHorror"].append(binding("SceneryLooks", "ZindleMod", "Horror", True))
            clock["onCute"].append(binding("SceneryLooks", "ZindleMod", "Horror", False))
    if dressing:
        insert_after(scene, "Background", dressing)
        if mode in DRESSING_FIELD:
            clock[DRESSING_FIELD[mode]] = dressing["name"]

    if mode == "Pupsa":
        # The podium behind the slot row, pale mint on the cute stage and deep blue in horror.
        background["children"].append({
            "name": "Square", "transform": {"position": [0, -1.45], "scale": [1.62, 0.5]},
            "components": [{"type": "SpriteRenderer", "fields": {
                "sprite": "art/ui/popup.svg", "color": rgb("c2feef"), "sortingOrder": -90}}]})
        component(root(scene, "PupsaMod"), "PupsaMod")["fields"]["Square"] = "Background/Square"
    if mode == "Drema":
        # Drema's own way into horror: a veil over the stage for seven seconds with two sounds,
        # instead of the clock's black panel. It holds the stage's input while it is up.
        drema = root(scene, "DremaMod")
        drema["components"].insert(0, {"type": "AudioPlayer", "fields": {"playOnAwake": False}})
        fields = component(drema, "DremaMod")["fields"]
        fields.update({"HorrorTranistionPanel": "Canvas_DremaTransition/Panel",
                       "jumpscare": "sounds/drema_to_horror.wav", "scarysfx": "sounds/scary_effect.wav"})
        insert_after(scene, "Canvas_Black", {
            "name": "Canvas_DremaTransition", "rect": {},
            "components": [{"type": "Canvas", "fields": {
                "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortingOrder": 38}}],
            "children": [{
                "name": "Panel", "active": False,
                "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]},
                "components": [{"type": "Image", "fields": {
                    "raycastTarget": True, "sprite": "art/panels/drema_transition.svg"}}]}]})
    if row.get("vector"):
        place_vector_performers(scene, row["vector"])
    if row.get("vectorSlots"):
        draw_slots_with_vectors(scene)
    for name in row.get("specials", []):
        SPECIALS[name](scene, pieces, templates_dir)
    return scene


def write_if_changed(path, text):
    # Unchanged files keep their time stamps, so what depends on them is not redone.
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    base_path, builtin_dir, download_dir, stamp = argv
    with open(base_path, encoding="utf-8") as f:
        base = json.load(f)
    written = []
    templates_dir = os.path.join(builtin_dir, "templates")
    pieces = slot_clips()  # the extra assets the stages use, each written once
    os.makedirs(download_dir, exist_ok=True)
    downloadable = {row["key"] for row in STAGES if not row["builtin"]}
    # A stage that moved into the build, or out of the table, leaves no stale copy to be packed.
    for stale in set(os.listdir(download_dir)) - downloadable:
        shutil.rmtree(os.path.join(download_dir, stale))
    for row in STAGES:
        if not row["builtin"]:
            builtin_copy = os.path.join(builtin_dir, "scenes", row["key"] + ".json")
            if os.path.exists(builtin_copy):
                os.remove(builtin_copy)
        folder = builtin_dir if row["builtin"] else os.path.join(download_dir, row["key"])
        path = os.path.join(folder, "scenes", row["key"] + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_if_changed(path, format_text(json.dumps(make_stage(base, row, pieces, templates_dir))))
        written.append(path)
    for identity in sorted({i for row in STAGES for i in row.get("vector", [])}):
        for look in ("Cute", "Horror"):
            pieces.update(vector_performer(templates_dir, identity, look))
    for asset, document in sorted(pieces.items()):
        path = os.path.join(builtin_dir, asset)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_if_changed(path, format_text(json.dumps(document)))
        written.append(path)
    with open(stamp, "w", encoding="utf-8") as f:
        f.write("\n".join(written) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

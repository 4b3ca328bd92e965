#!/usr/bin/env python3
"""Writes the menu screens: main menu, mode catalogue, saved-beats library, soundboard selection,
the backdrop, the loading canvas "LOAD", the catalogue's button and the library's row templates,
and the catalogue's data asset.

Run by hand from the repository root after changing a menu layout:

    python3 tools/menu_assets/make_menus.py

and commit what it writes under assets/. Layouts are made for a 1920x1080 canvas that matches the
screen's height, like the stage's.
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

CENTRE = ((0.5, 0.5), (0.5, 0.5))
STRETCH = ((0, 0), (1, 1))
TOP = ((0.5, 1), (0.5, 1))
TOP_LEFT = ((0, 1), (0, 1))
TOP_RIGHT = ((1, 1), (1, 1))
BOTTOM = ((0.5, 0), (0.5, 0))
BOTTOM_LEFT = ((0, 0), (0, 0))
BOTTOM_RIGHT = ((1, 0), (1, 0))
LEFT = ((0, 0.5), (0, 0.5))
RIGHT = ((1, 0.5), (1, 0.5))

INK = [0.1, 0.1, 0.1, 1]
WHITE = [1, 1, 1, 1]
MENU_SKY = [0.498, 0.816, 1.0, 1.0]
ACCENT = [1, 0.55, 0.35, 1]
BLUE = [0.33, 0.62, 1, 1]
GREEN = [0.3, 0.8, 0.45, 1]
PINK = [1, 0.45, 0.6, 1]

# Every stage of the catalogue, in order: (mode, display name, scene, credits, phase, state).
# state: "built-in" ships in the build, "download" ships through the catalogue, "soon" is to come.
MODES = [
    ("Original", "Original", "scenes/stage_original.json", "The Vrinko team", "Where it all began", "built-in"),
    ("Original", "Original Dusk", "scenes/stage_original_dusk.json", "The Vrinko team", "The same stage at nightfall", "download"),
    ("Zindle", "Zindle", "scenes/stage_zindle.json", "The Vrinko team", "Black and white", "soon"),
    ("Kelv3", "Kelv 3", "scenes/stage_kelv3.json", "The Vrinko team", "Grey days", "soon"),
    ("Drema", "Drema", "scenes/stage_drema.json", "The Vrinko team", "A bad dream", "soon"),
    ("Pupsa", "Pupsa", "scenes/stage_pupsa.json", "The Vrinko team", "Candy land", "soon"),
    ("Snorvel", "Snorvel", "scenes/stage_snorvel.json", "The Vrinko team", "Under the snow", "soon"),
    ("Mullox", "Mullox", "scenes/stage_mullox.json", "The Vrinko team", "Deep woods", "soon"),
    ("Fradel", "Fradel", "scenes/stage_fradel.json", "The Vrinko team", "The old fair", "soon"),
    ("Kelv5", "Kelv 5", "scenes/stage_kelv5.json", "The Vrinko team", "Grey nights", "soon"),
    ("Trebbo", "Trebbo", "scenes/stage_trebbo.json", "The Vrinko team", "Treetops", "soon"),
]
MODE_ORDER = ["Original", "Zindle", "Kelv3", "Drema", "Pupsa", "Snorvel", "Mullox", "Fradel", "Kelv5", "Trebbo"]
BUILT_IN_STAGES = [scene for _, _, scene, _, _, state in MODES if state == "built-in"]


def rect(anchor, size, pos=(0, 0), pivot=None):
    r = {"anchorMin": list(anchor[0]), "anchorMax": list(anchor[1]), "sizeDelta": list(size),
         "anchoredPosition": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def image(sprite_path=None, color=None, raycast=False, extra=None):
    f = {"raycastTarget": raycast}
    if sprite_path:
        f["sprite"] = sprite_path
    if color:
        f["color"] = color
    if extra:
        f.update(extra)
    return {"type": "Image", "fields": f}


def text_component(value, size=44, align="MiddleCenter", color=INK, bold=True):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "bold": bold, "raycastTarget": False,
                                       "color": color, "alignment": align}}


def text(name, r, value, size=44, align="MiddleCenter", color=INK, bold=True, active=True):
    o = {"name": name, "rect": r, "components": [text_component(value, size, align, color, bold)]}
    if not active:
        o["active"] = False
    return o


def bind(target, component, method, arg=None):
    b = {"target": target, "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, r, onclick, sprite_path="art/ui/button_square.svg", color=None, label=None, glyph=None,
           label_size=44, label_color=INK, children=None, active=True, extra_components=None):
    kids = []
    if glyph:
        kids.append({"name": "Glyph", "rect": rect(CENTRE, (r["sizeDelta"][1] * 0.62, r["sizeDelta"][1] * 0.62)),
                     "components": [image(glyph, extra={"preserveAspect": True})]})
    if label:
        kids.append(text("Label", rect(STRETCH, (0, 0)), label, label_size, color=label_color))
    kids += children or []
    o = {"name": name, "rect": r, "components": [image(sprite_path, color, raycast=True),
                                                 {"type": "Button", "fields": {"onClick": onclick}}] + (extra_components or [])}
    if kids:
        o["children"] = kids
    if not active:
        o["active"] = False
    return o


def canvas(name, children, order=0, components=None):
    return {"name": name, "rect": {}, "components": [
        {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortingOrder": order}}]
        + (components or []), "children": children}


def camera(colour):
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
            "components": [{"type": "Camera", "fields": {"orthographicSize": 5, "backgroundColor": colour}}]}


def sound(name, clip):
    return {"name": name, "components": [{"type": "AudioPlayer", "fields": {"clip": clip, "playOnAwake": False}}]}


def backdrop_image(sprite_path="art/backgrounds/bg_Original_cute.svg", tint=None):
    return {"name": "Backdrop", "rect": rect(STRETCH, (0, 0)),
            "components": [image(sprite_path, tint, extra={"preserveAspect": False})]}


def message_panel(owner, component, method):
    """A note that slides over the bottom of a screen; a tap dismisses it."""
    return button("MessagePanel", rect(BOTTOM, (1300, 130), (0, 110)), [bind(owner, component, method)],
                  sprite_path="art/ui/popup.svg", active=False,
                  children=[text("Message", rect(STRETCH, (-60, 0)), "", 40)])


# ------------------------------------------------------------------ LOAD

def load_template():
    root = {"name": "Root", "active": False, "rect": {}, "components": [
        {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortingOrder": 100}},
        {"type": "CanvasGroup", "fields": {"alpha": 0}}],
        "children": [
            {"name": "Cover", "rect": rect(STRETCH, (0, 0)), "components": [image("art/ui/loading_canvas.svg", raycast=True)]},
            text("Title", rect(CENTRE, (900, 120), (0, 90)), "Loading", 72, color=WHITE),
            {"name": "BarBack", "rect": rect(CENTRE, (900, 44), (0, -40)), "components": [image("art/ui/progress_bg.svg")],
             "children": [{"name": "Bar", "rect": rect(((0, 0), (1, 1)), (0, 0), pivot=(0, 0.5)),
                           "transform": {"scale": [0, 1, 0]},
                           "components": [image("art/ui/progress_fill.svg")]}]},
            button("Close", rect(TOP_RIGHT, (100, 100), (-80, -80)), [], "art/ui/button_round.svg",
                   glyph="art/ui/icon_close.svg", active=False)]}
    return {"objects": [{"name": "LOAD", "components": [{"type": "RemoteLoadScene", "fields": {
        "_root": "Root", "_groupCanvas": "Root", "_progressBar": "Root/BarBack/Bar", "_close": "Root/Close",
        "normalLoadScenes": BUILT_IN_STAGES}}], "children": [root]}]}


# ------------------------------------------------------------------ main menu

def main_menu():
    mm = "MainMenu"
    second = {"name": "SecondMenu", "active": False, "rect": rect(STRETCH, (0, 0)),
              "components": [image("art/ui/white.svg", [0, 0, 0, 0.45], raycast=True)], "children": [
                  {"name": "Popup", "rect": rect(CENTRE, (900, 700)), "components": [image("art/ui/popup.svg", raycast=True)],
                   "children": [
                       text("Title", rect(TOP, (700, 110), (0, -95)), "Where to?", 60),
                       button("Stages", rect(CENTRE, (640, 130), (0, 110)), [bind(mm, "MainMenuManager", "Vrinko")],
                              color=ACCENT, label="Stages", label_color=WHITE),
                       button("Soundboards", rect(CENTRE, (640, 130), (0, -40)), [bind(mm, "MainMenuManager", "Beatboxes")],
                              color=BLUE, label="Soundboards", label_color=WHITE),
                       button("MyBeats", rect(CENTRE, (640, 130), (0, -190)), [bind(mm, "MainMenuManager", "Records")],
                              color=GREEN, label="My beats", label_color=WHITE),
                       button("Close", rect(TOP_RIGHT, (90, 90), (-40, -40)), [bind(mm, "MainMenuManager", "CloseSecondMenu")],
                              "art/ui/button_round.svg", color=[1, 0.4, 0.45, 1], glyph="art/ui/icon_close.svg")]}]}
    preview = {"name": "Preview", "rect": rect(CENTRE, (820, 512), (-380, 20)),
               "components": [image("art/modes/mode_Original.svg", raycast=True, extra={"preserveAspect": True}),
                              {"type": "EventTrigger", "fields": {
                                  "pointerDown": [bind(mm, "MainMenuManager", "OnPointerDown")],
                                  "pointerUp": [bind(mm, "MainMenuManager", "OnPointerUp")]}}],
               "children": [text("Hint", rect(BOTTOM, (820, 60), (0, -40)), "Hold me...", 34, color=INK, bold=False)]}
    ui = canvas("Canvas", [
        backdrop_image(),
        text("Title", rect(TOP, (1400, 200), (0, -130)), "Vrinko", 150, color=WHITE),
        preview,
        button("PlayButton", rect(CENTRE, (520, 180), (480, 40)), [bind(mm, "MainMenuManager", "Play")],
               color=ACCENT, label="Play", label_size=80, label_color=WHITE,
               extra_components=[{"type": "Animator"}]),
        button("RateUs", rect(BOTTOM_LEFT, (120, 120), (110, 110)), [bind(mm, "MainMenuManager", "RateUs")],
               "art/ui/button_round.svg", color=[1, 0.85, 0.3, 1], label="Rate", label_size=34, label_color=WHITE),
        button("MoreGames", rect(BOTTOM_LEFT, (120, 120), (110, 110)), [bind(mm, "MainMenuManager", "OpenMoreGames")],
               "art/ui/button_round.svg", color=PINK, label="+", label_size=70, label_color=WHITE, active=False),
        button("Share", rect(BOTTOM_LEFT, (120, 120), (260, 110)), [bind(mm, "ShareApp", "Share_App")],
               "art/ui/button_round.svg", color=BLUE, glyph="art/ui/icon_share.svg"),
        {"name": "GlitchPanel", "active": False, "rect": rect(STRETCH, (0, 0)),
         "components": [image("art/ui/white.svg", [0.6, 0, 0.1, 0.28])]},
        second,
        button("ShareNote", rect(BOTTOM, (1300, 130), (0, 110)), [], sprite_path="art/ui/popup.svg", active=False,
               children=[text("Message", rect(STRETCH, (-60, 0)), "", 40)]),
    ], order=5)
    return {"name": "main_menu", "objects": [
        camera(MENU_SKY),
        {"name": "MainMenu", "components": [
            {"type": "MainMenuManager", "fields": {
                "SecondMenu": "Canvas/SecondMenu", "PlayButton": "Canvas/PlayButton", "ClickFX": "MainMenu/ClickFX",
                "Cute": "art/modes/mode_Original.svg", "Horror": "art/backgrounds/bg_Original_horror.svg",
                "PreviewImage": "Canvas/Preview", "GlitchSFX": "MainMenu/GlitchSFX", "GlitchPanel": "Canvas/GlitchPanel"}},
            {"type": "GameSettings", "fields": {"MoreGamesBtn": "Canvas/MoreGames", "RateUs": "Canvas/RateUs",
                                                "showDebugLogs": True}},
            {"type": "ShareApp", "fields": {"_note": "Canvas/ShareNote", "_noteText": "Canvas/ShareNote/Message"}}],
         "children": [sound("ClickFX", "sounds/click.wav"), sound("GlitchSFX", "sounds/glitch.wav")]},
        ui]}


# ------------------------------------------------------------------ mode catalogue

def mode_button_template():
    tags = [
        {"name": "NewTag", "active": False, "rect": rect(TOP_LEFT, (130, 66), (80, -40)),
         "components": [image("art/ui/tag_new.svg", extra={"preserveAspect": True})]},
        {"name": "DownloadTag", "active": False, "rect": rect(TOP_RIGHT, (230, 66), (-130, -40)),
         "components": [image("art/ui/tag_download.svg", extra={"preserveAspect": True})],
         "children": [text("Size", rect(STRETCH, (-90, 0), (36, 0)), "", 26, color=WHITE)]},
        {"name": "ComingSoonTag", "active": False, "rect": rect(TOP, (500, 260), (0, -155)),
         "components": [image("art/ui/white.svg", [0.1, 0.1, 0.15, 0.62])],
         "children": [text("Label", rect(STRETCH, (0, 0)), "Coming soon", 52, color=WHITE)]},
        {"name": "Lock", "active": False, "rect": rect(TOP, (500, 260), (0, -155)),
         "components": [image("art/ui/white.svg", [0, 0, 0, 0.45])],
         "children": [{"name": "Icon", "rect": rect(CENTRE, (120, 120)),
                       "components": [image("art/ui/tag_lock.svg", extra={"preserveAspect": True})]},
                      text("Label", rect(BOTTOM, (480, 60), (0, 40)), "Watch a video to unlock", 30, color=WHITE)]},
        {"name": "Loading", "active": False, "rect": rect(TOP, (120, 120), (0, -155)),
         "components": [image("art/ui/spinner.svg", extra={"preserveAspect": True})]},
    ]
    credits = {"name": "CreditsCard", "active": False, "rect": rect(STRETCH, (0, 0)),
               "components": [image("art/ui/popup.svg", raycast=True)], "children": [
                   text("Heading", rect(TOP, (460, 70), (0, -70)), "Made by", 36, bold=False),
                   text("CreditName", rect(CENTRE, (460, 100), (0, 10)), "", 44),
                   button("CloseCredits", rect(TOP_RIGHT, (70, 70), (-45, -45)), [bind(".", "ModeSelect", "CloseInfo")],
                          "art/ui/button_round.svg", color=[1, 0.4, 0.45, 1], glyph="art/ui/icon_close.svg")]}
    root = {"name": "ModeButton", "rect": rect(TOP_LEFT, (540, 440)), "components": [
        image("art/ui/popup.svg", raycast=True),
        {"type": "ModeSelect", "fields": {
            "_clickPlay": "Picture", "_clickPlay1": "Play", "_credits": "Info",
            "_creditsCard": "CreditsCard", "mainImage": "Picture",
            "modName": "Name", "creditName": "CreditsCard/CreditName", "phase": "Phase",
            "downloadSize": "DownloadTag/Size", "_lock": "Lock", "_loading": "Loading", "_newTag": "NewTag",
            "_downloadbleTag": "DownloadTag", "_comingSoonTag": "ComingSoonTag"}}],
        "children": [
            {"name": "Picture", "rect": rect(TOP, (500, 260), (0, -155)),
             "components": [image(None, raycast=True, extra={"preserveAspect": True}), {"type": "Button"}]},
            text("Name", rect(BOTTOM_LEFT, (320, 56), (190, 122)), "", 40, "MiddleLeft"),
            text("Phase", rect(BOTTOM_LEFT, (320, 70), (190, 68)), "", 26, "MiddleLeft", bold=False),
            button("Info", rect(BOTTOM_RIGHT, (76, 76), (-150, 96)), [], "art/ui/button_round.svg",
                   color=[0.92, 0.92, 0.92, 1], label="i", label_size=44),
            button("Play", rect(BOTTOM_RIGHT, (92, 92), (-64, 96)), [], "art/ui/button_round.svg",
                   color=ACCENT, glyph="art/ui/icon_play.svg"),
        ] + tags + [credits]}
    return {"objects": [root]}


def mode_catalogue():
    msm = "ModSelection"
    more = {"name": "MoreComingSoon", "rect": rect(TOP_LEFT, (540, 440)),
            "components": [image("art/ui/popup.svg", [1, 1, 1, 0.75])],
            "children": [text("Label", rect(STRETCH, (-60, 0)), "More stages are coming soon!", 44)]}
    content = {"name": "Content", "rect": rect(((0, 1), (1, 1)), (0, 1000), pivot=(0.5, 1)),
               "components": [{"type": "GridLayoutGroup", "fields": {
                   "cellSize": [540, 440], "spacing": [40, 40], "columns": 3, "paddingTop": 20, "paddingBottom": 40,
                   "childAlignment": "UpperCenter"}}],
               "children": [more]}
    scroll = {"name": "Scroll", "rect": rect(((0, 0), (1, 1)), (0, -230), (0, -115)),
              "components": [image("art/ui/white.svg", [1, 1, 1, 0], raycast=True), {"type": "Mask", "fields": {"showMaskGraphic": False}},
                             {"type": "ScrollRect", "fields": {"content": "ModSelection/Canvas/Scroll/Content", "vertical": True,
                                                               "horizontal": False}}],
              "children": [content]}
    ui = canvas("Canvas", [
        backdrop_image("art/backgrounds/bg_generic_cute.svg"),
        scroll,
        {"name": "Header", "rect": rect(((0, 1), (1, 1)), (0, 200), (0, -100)), "children": [
            text("Title", rect(CENTRE, (900, 140)), "Stages", 96, color=WHITE),
            button("Home", rect(LEFT, (120, 120), (110, 0)), [bind(msm, "ModSelectionManager", "MainMenu")],
                   "art/ui/button_round.svg", glyph="art/ui/icon_home.svg"),
            button("MyBeats", rect(RIGHT, (300, 110), (-190, 0)), [bind(msm, "ModSelectionManager", "SoundBoard")],
                   color=GREEN, label="My beats", label_color=WHITE)]},
        message_panel(msm, "ModSelectionManager", "HideMessage"),
    ], order=5)
    return {"name": "mode_catalogue", "objects": [
        camera(MENU_SKY),
        {"name": "ModSelection", "components": [{"type": "ModSelectionManager", "fields": {
            "ClickSFX": "ModSelection/ClickSFX", "modeSelectAsset": "data/mode_catalogue.json",
            "modeButtonTemplate": "templates/ModeButton.json", "parentMode": "ModSelection/Canvas/Scroll/Content",
            "moreComingSoon": "ModSelection/Canvas/Scroll/Content/MoreComingSoon",
            "_messagePanel": "ModSelection/Canvas/MessagePanel", "_message": "ModSelection/Canvas/MessagePanel/Message"}}],
         "children": [sound("ClickSFX", "sounds/click.wav"), ui]}]}


def mode_data():
    rows = []
    for mode, name, scene, credit, phase, state in MODES:
        rows.append({"reword": False, "newMod": state == "download", "downloadable": state == "download",
                     "comingSoon": state == "soon", "modeName": name, "scene": scene, "name": credit,
                     "downloadSize": "0.01" if state == "download" else "", "phase": phase,
                     "texture": "art/modes/mode_%s.svg" % mode})
    return {"modeSelectDatas": rows}


# ------------------------------------------------------------------ saved beats

def beats_row_template():
    play = button("PlayButton", rect(LEFT, (110, 110), (95, 0)), [], "art/ui/button_round.svg", color=ACCENT, children=[
        {"name": "PlayGlyph", "rect": rect(CENTRE, (66, 66)), "components": [image("art/ui/icon_play.svg", extra={"preserveAspect": True})]},
        {"name": "PauseGlyph", "active": False, "rect": rect(CENTRE, (66, 66)),
         "components": [image("art/ui/icon_pause.svg", extra={"preserveAspect": True})]}])
    root = {"name": "BeatsRow", "rect": rect(TOP_LEFT, (1400, 150)), "components": [
        image("art/ui/popup.svg"),
        {"type": "MyBeatsElement", "fields": {
            "_recordingName": "Name", "_recordingTime": "Time", "_recordingImage": "Icon",
            "_recordingPlayProgress": "ProgressBack/Progress", "_playButton": "PlayButton", "_shareButton": "Share",
            "_detetButton": "Delete", "_playObj": "PlayButton/PlayGlyph", "_pauseObj": "PlayButton/PauseGlyph"}}],
        "children": [
            play,
            {"name": "Icon", "rect": rect(LEFT, (180, 112), (270, 0)),
             "components": [image(None, extra={"preserveAspect": True})]},
            text("Name", rect(LEFT, (640, 60), (710, 26)), "", 44, "MiddleLeft"),
            {"name": "ProgressBack", "rect": rect(LEFT, (640, 22), (710, -30)), "components": [image("art/ui/progress_bg.svg")],
             "children": [{"name": "Progress", "rect": rect(STRETCH, (0, 0)), "components": [
                 image("art/ui/progress_fill.svg", extra={"type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0})]}]},
            text("Time", rect(RIGHT, (260, 60), (-390, 0)), "00min 00s", 40, "MiddleRight", bold=False),
            button("Share", rect(RIGHT, (96, 96), (-200, 0)), [], "art/ui/button_round.svg", color=BLUE,
                   glyph="art/ui/icon_share.svg"),
            button("Delete", rect(RIGHT, (96, 96), (-80, 0)), [], "art/ui/button_round.svg", color=[1, 0.4, 0.45, 1],
                   glyph="art/ui/icon_delete.svg")]}
    return {"objects": [root]}


def saved_beats():
    mb = "MyBeats"
    content = {"name": "Content", "rect": rect(((0, 1), (1, 1)), (0, 2000), pivot=(0.5, 1)),
               "components": [{"type": "GridLayoutGroup", "fields": {
                   "cellSize": [1400, 150], "spacing": [0, 24], "columns": 1, "paddingTop": 20,
                   "childAlignment": "UpperCenter"}}]}
    scroll = {"name": "Scroll", "rect": rect(STRETCH, (0, -230), (0, -115)),
              "components": [image("art/ui/white.svg", [1, 1, 1, 0], raycast=True), {"type": "Mask", "fields": {"showMaskGraphic": False}},
                             {"type": "ScrollRect", "fields": {"content": "MyBeats/Canvas/Scroll/Content", "vertical": True,
                                                               "horizontal": False}}],
              "children": [content]}
    backs = [button(name, rect(LEFT, (120, 120), (110, 0)), [bind(mb, "MyBeatsManager", op)], "art/ui/button_round.svg",
                    glyph=glyph, active=(i == 0))
             for i, (name, op, glyph) in enumerate([("BackMenu", "GOMenu", "art/ui/icon_home.svg"),
                                                    ("BackMod", "GOMod", "art/ui/icon_back.svg"),
                                                    ("BackSoundBoard", "GOSoundBoard", "art/ui/icon_back.svg")])]
    popup = {"name": "DeletePopup", "active": False, "rect": rect(STRETCH, (0, 0)),
             "components": [image("art/ui/white.svg", [0, 0, 0, 0.5], raycast=True)], "children": [
                 {"name": "Popup", "rect": rect(CENTRE, (900, 480)), "components": [image("art/ui/popup.svg", raycast=True)],
                  "children": [
                      text("Question", rect(TOP, (800, 200), (0, -130)), "Delete this beat for good?", 54),
                      button("Confirm", rect(CENTRE, (320, 120), (-180, -120)), [], color=[1, 0.4, 0.45, 1],
                             label="Delete", label_color=WHITE),
                      button("Cancel", rect(CENTRE, (320, 120), (180, -120)), [], color=[0.85, 0.85, 0.85, 1],
                             label="Keep it")]}]}
    ui = canvas("Canvas", [
        backdrop_image("art/backgrounds/bg_generic_cute.svg"),
        scroll,
        {"name": "Header", "rect": rect(((0, 1), (1, 1)), (0, 200), (0, -100)), "children": [
            text("Title", rect(CENTRE, (900, 140)), "My beats", 96, color=WHITE),
            button("Stages", rect(RIGHT, (300, 110), (-190, 0)), [bind(mb, "MyBeatsManager", "ModsSelection")],
                   color=ACCENT, label="Stages", label_color=WHITE)] + backs},
        text("NoBeats", rect(CENTRE, (1400, 200)), "No beats yet: record one on a stage!", 56, color=WHITE, active=False),
        popup,
    ], order=5)
    icons = [{"index": i, "sprite": "art/modes/mode_%s.svg" % m, "yPos": 0, "scale": [1, 1]} for i, m in enumerate(MODE_ORDER)]
    return {"name": "saved_beats", "objects": [
        camera(MENU_SKY),
        {"name": "MyBeats", "components": [{"type": "MyBeatsManager", "fields": {
            "_myBeatsParent": "MyBeats/Canvas/Scroll/Content", "_noBeatsObj": "MyBeats/Canvas/NoBeats",
            "_beatsElementGenerator": "templates/BeatsRow.json", "_iconsBeats": icons, "_audioSource": "MyBeats/Player",
            "_detetPopup": "MyBeats/Canvas/DeletePopup", "_deletConfirm": "MyBeats/Canvas/DeletePopup/Popup/Confirm",
            "_deletCancel": "MyBeats/Canvas/DeletePopup/Popup/Cancel",
            "_buttonBackTo": ["MyBeats/Canvas/Header/BackMenu", "MyBeats/Canvas/Header/BackMod",
                              "MyBeats/Canvas/Header/BackSoundBoard"]}}],
         "children": [{"name": "Player", "components": [{"type": "AudioPlayer", "fields": {"playOnAwake": False}}]}, ui]}]}


# ------------------------------------------------------------------ soundboard selection, backdrop

def soundboard_selection():
    sb = "SoundboardSelection"
    ui = canvas("Canvas", [
        backdrop_image("art/backgrounds/bg_generic_cute.svg"),
        {"name": "Header", "rect": rect(((0, 1), (1, 1)), (0, 200), (0, -100)), "children": [
            text("Title", rect(CENTRE, (900, 140)), "Soundboards", 96, color=WHITE),
            button("Home", rect(LEFT, (120, 120), (110, 0)), [bind(sb, "ScreenBack", "GOMenu")],
                   "art/ui/button_round.svg", glyph="art/ui/icon_home.svg"),
            button("MyBeats", rect(RIGHT, (300, 110), (-190, 0)), [bind(sb, "ScreenBack", "GOMyBeats")],
                   color=GREEN, label="My beats", label_color=WHITE)]},
        {"name": "Card", "rect": rect(CENTRE, (1100, 420), (0, -40)), "components": [image("art/ui/popup.svg")],
         "children": [text("Label", rect(STRETCH, (-80, 0)), "The soundboards are on their way.\nUntil then, the stages are waiting for you!", 48)]},
    ], order=5)
    return {"name": "soundboard_selection", "objects": [camera(MENU_SKY), {"name": sb, "components": [{"type": "ScreenBack"}]}, ui]}


def backdrop():
    return {"name": "backdrop", "objects": [camera(MENU_SKY)]}


def write(rel, data):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write("templates/LOAD.json", load_template())
    write("templates/ModeButton.json", mode_button_template())
    write("templates/BeatsRow.json", beats_row_template())
    write("data/mode_catalogue.json", mode_data())
    write("scenes/main_menu.json", main_menu())
    write("scenes/mode_catalogue.json", mode_catalogue())
    write("scenes/saved_beats.json", saved_beats())
    write("scenes/soundboard_selection.json", soundboard_selection())
    write("scenes/backdrop.json", backdrop())


if __name__ == "__main__":
    main()

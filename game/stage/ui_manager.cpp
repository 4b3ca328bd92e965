#include "game/stage/ui_manager.h"

#include "game/ads/ads_controller.h"
#include "game/loading/remote_load_scene.h"

#include "game/recording/recorder_manager.h"
#include "game/recording/rekko.h"
#include "game/stage/beat_manager.h"
#include "game/stage/stage_context.h"
#include "game/stage/world_position.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/camera.h"
#include "vrinko/render/renderer.h"
#include "vrinko/render/sprite.h"
#include "vrinko/scene/resources.h"
#include "vrinko/services/haptics.h"
#include "vrinko/store/key_value_store.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

namespace {
constexpr const char* kDarkModeKey = "DarkMode";
constexpr const char* kAccentKey = "Accent";
// Alpha (0..255) of the accent tint over the dark and the light scheme.
constexpr int kDarkAccentOpacity = 48;
constexpr int kLightAccentOpacity = 85;
// The background grey of Kelv3 stages, in either mode.
constexpr Color kKelv3Grey{13 / 255.0f, 13 / 255.0f, 13 / 255.0f, 1};

void show(const Handle<Object>& o, bool on) {
  if (Object* x = o.get()) x->setActive(on);
}
bool shown(const Handle<Object>& o) {
  const Object* x = o.get();
  return x && x->activeSelf();
}
}  // namespace

Color UiManager::UIColors::GetActiveColor(bool horror) const { return horror ? horrorColor : cuteColor; }

void UiManager::UIColors::describe(RecordBuilder<UIColors>& b) {
  b.field("forceColors", &UIColors::forceColors);
  b.field("alwaysDarkMode", &UIColors::alwaysDarkMode);
  b.field("enableAccentsOnHorror", &UIColors::enableAccentsOnHorror);
  b.field("disableAccents", &UIColors::disableAccents);
  b.field("horrorColor", &UIColors::horrorColor);
  b.field("cuteColor", &UIColors::cuteColor);
}

// ---------------------------------------------------------------- lifecycle

void UiManager::awake() {
  // The capture object exists (and is active) on every screen, the stage included.
  Rekko::Init(world());
  // Every stage opens audible, whatever the previous screen left.
  setListenerVolume(1);
  if (KeyValueStore* store = world().services().get<KeyValueStore>()) {
    if (!store->has(kDarkModeKey)) store->setInt(kDarkModeKey, 0);
    if (!store->has(kAccentKey)) store->setInt(kAccentKey, 0);
    store->save();
  }
  DarkMode(storedInt(kDarkModeKey, 0));
  if (BeatManager* bm = beatManager.get())
    bm->onVocelsInitialized.add([this] { createSlotOverlays(); }, this);
}

void UiManager::start() {
  // With forced colours this is already the forced cute colour: awake applied it.
  if (Camera* cam = Camera::main()) _colorCameraDefault = cam->backgroundColor;
}

void UiManager::update() { preparePanelPictures(); }

void UiManager::preparePanelPictures() {
  // Opening the panel used to rasterise its popup and buttons in that very frame. They are made
  // in the background instead, at the size the panel shows them at on this screen, and kept
  // while the stage is: asked for once the first frames are out (those wait for the stage's
  // own pictures), and before performers come on, whose poses would queue ahead of them.
  constexpr int kAfterFrames = 10;
  if (framesSeen_ < kAfterFrames) {
    ++framesSeen_;
    return;
  }
  Renderer* renderer = world().services().get<Renderer>();
  Object* panel = SettingsPanel.get();
  if (!renderer || !panel) return;
  const Vec2i screen = renderer->screenSize();
  if (screen == panelPreparedFor_) return;
  panelPreparedFor_ = screen;
  panelPicturesKeeper_ = std::make_shared<int>(0);  // what was asked for at the old size goes
  renderer->prepareInterface(*panel, panelPicturesKeeper_);
}

void UiManager::onDestroy() {
  if (BeatManager* bm = beatManager.get()) bm->onVocelsInitialized.removeOwner(this);
}

void UiManager::createSlotOverlays() {
  Resources* res = Resources::of(world());
  Object* overlay = res ? res->instantiate("Canvas_Follow") : nullptr;
  if (!overlay) {
    Log::error("UiManager: the slot overlay \"Canvas_Follow\" could not be created");
    return;
  }
  WorldPosition* wp = overlay->getComponentInChildren<WorldPosition>(true);
  BeatManager* bm = beatManager.get();
  if (!wp || !bm) {
    Log::error("UiManager: \"Canvas_Follow\" has no WorldPosition");
    return;
  }
  wp->InstantiateVocelCanvases(static_cast<int>(bm->Vocels.size()));
  wp->offset.y = positionCanvasFollow;
}

// ---------------------------------------------------------------- dark mode

void UiManager::DarkMode(int d) {
  const Color grey = greyBlack.toColor();
  if (d == 1) {
    show(DarkMode_On, true);
    show(DarkMode_Off, false);
    SetSettingsAndElementColors(Color::black(), Color::white(), grey);
  } else {
    show(DarkMode_Off, true);
    show(DarkMode_On, false);
    SetSettingsAndElementColors(Color::white(), grey, Color::white());
  }
  if (isKelv3()) {
    SetSettingsAndElementColors(kKelv3Grey, Color::white(), grey);
    for (auto& p : colorSwitchPanels) show(p, false);
  }
  UpdateForcedUIColors();
  show(OwnColours_Text, isKelv3() || uiColors.forceColors);
  GetAccent(storedInt(kAccentKey, 0));
}

void UiManager::UpdateForcedUIColors() {
  if (!uiColors.forceColors) return;
  const bool horror = StageContext::of(object()).Horrormode;
  const Color active = uiColors.GetActiveColor(horror);
  if (horror || uiColors.alwaysDarkMode)
    SetSettingsAndElementColors(active, Color::white(), greyBlack.toColor());
  else
    SetSettingsAndElementColors(active, greyBlack.toColor(), Color::white());
  for (auto& p : colorSwitchPanels) show(p, false);
}

void UiManager::SetSettingsAndElementColors(Color bgElementsColor, Color settingTitleColor, Color settingsBgColor) {
  for (auto& img : BackgroundElements)
    if (Image* i = img.get()) i->color = bgElementsColor;
  for (auto& t : SettingsTitles)
    if (Text* x = t.get()) x->color = settingTitleColor;
  if (Image* bg = SettingsBg.get()) bg->color = settingsBgColor;
}

void UiManager::ClickDarkMode_On() {
  haptic(false);
  storeInt(kDarkModeKey, 0, true);
  DarkMode(0);
}

void UiManager::ClickDarkMode_Off(bool save) {
  haptic(false);
  if (save) storeInt(kDarkModeKey, 1, true);
  DarkMode(1);
}

// ---------------------------------------------------------------- accents

void UiManager::GetAccent(int pos) {
  if (isKelv3()) {
    // Kelv3 stages show no accent, but the player's choice stays stored for the other stages.
    applyAccent(kNone, PurpleBtn, NoneBtn, Color::clear(), false);
    return;
  }
  if (uiColors.forceColors) {
    setCameraColor(uiColors.GetActiveColor(StageContext::of(object()).Horrormode));
    ForceAccent(uiColors.GetActiveColor(StageContext::of(object()).Horrormode));
    return;
  }
  if (uiColors.disableAccents) {
    const Image* first = BackgroundElements.empty() ? nullptr : BackgroundElements.front().get();
    ForceAccent(first ? first->color : Color::white());
    if (colorSwitchPanels.size() > 1) show(colorSwitchPanels[1], false);
    return;
  }
  switch (pos) {
    case kRed: Red(); break;
    case kYellow: Yellow(); break;
    case kGreen: Green(); break;
    case kBlue: Blue(); break;
    case kPurple: Purple(); break;
    default: None(); break;
  }
}

void UiManager::ForceAccent(Color color) {
  for (auto& img : AccentElemets)
    if (Image* i = img.get()) i->color = color;
}

void UiManager::applyAccent(int index, Handle<Object>& previousFace, Handle<Object>& ownFace, Color rgb, bool store) {
  if (shown(previousFace)) show(previousFace, false);
  if (!shown(ownFace)) show(ownFace, true);
  // The tint follows the stored setting, not the scheme on screen (horror shows dark). Over the
  // dark scheme's black a faint tint is not seen at all, so dark mode's is strong enough to show.
  opacity = storedInt(kDarkModeKey, 0) == 1 ? kDarkAccentOpacity : kLightAccentOpacity;
  const Color tint = index == kNone ? Color::clear() : rgb.withAlpha(static_cast<float>(opacity) / 255.0f);
  ForceAccent(tint);
  if (store) storeInt(kAccentKey, index, true);
}

void UiManager::None() { applyAccent(kNone, PurpleBtn, NoneBtn, Color::clear()); }
void UiManager::Red() { applyAccent(kRed, NoneBtn, RedBtn, {1, 0, 0}); }
void UiManager::Yellow() { applyAccent(kYellow, RedBtn, YellowBtn, {1, 1, 0}); }
void UiManager::Green() { applyAccent(kGreen, YellowBtn, GreenBtn, {0, 1, 0}); }
void UiManager::Blue() { applyAccent(kBlue, GreenBtn, BlueBtn, {0, 1, 1}); }
void UiManager::Purple() { applyAccent(kPurple, BlueBtn, PurpleBtn, {1, 0, 1}); }

void UiManager::DisableAccent() {
  for (auto& img : AccentElemets)
    if (Image* i = img.get()) i->object().setActive(false);
}

void UiManager::EnableAccent() {
  for (auto& img : AccentElemets)
    if (Image* i = img.get()) i->object().setActive(true);
}

// ---------------------------------------------------------------- horror

void UiManager::HorrorMode_UI(bool horror) {
  panelPreparedFor_ = {};  // the panel shows other buttons now: asked for again
  if (horror) {
    haptic(true);
    ClickDarkMode_Off(false);  // the dark scheme on screen, nothing stored
    show(CuteMode_Button, true);
    show(CuteMode_Text, true);
    show(Disabled_DarkModeSwitcher, true);
    show(Disabled_AccentColorSwitcher, true);
    if (shown(DarkMode_On)) show(DarkMode_On, false);
    // Black even when the stage forces its colours: this comes after GetAccent.
    setCameraColor(Color::black());
    if (!uiColors.enableAccentsOnHorror) DisableAccent();
    if (AdsController* ads = AdsController::shared(world()).Instance.get()) ads->ShowInterstitialAd();
    return;
  }
  show(CuteMode_Button, false);
  show(CuteMode_Text, false);
  show(SettingsPanel, false);
  show(Disabled_DarkModeSwitcher, false);
  show(Disabled_AccentColorSwitcher, false);
  DarkMode(storedInt(kDarkModeKey, 0));
  if (Image* black = BlackImage.get()) black->sprite = BlackSpriteDefault;
  setCameraColor(_colorCameraDefault);
  EnableAccent();
}

// ---------------------------------------------------------------- settings panel

void UiManager::OpenSettings_PanelNoAds() {
  haptic(false);
  setListenerVolume(0);  // the stage falls silent while the panel is open
  show(SettingsPanel, true);
}

void UiManager::OpenSettings_Panel() {
  OpenSettings_PanelNoAds();
  if (AdsController* ads = AdsController::shared(world()).Instance.get()) ads->ShowInterstitialAd();
}

void UiManager::CloseSettings_Panel() {
  haptic(false);
  setListenerVolume(1);
  show(SettingsPanel, false);
}

// ---------------------------------------------------------------- leaving the stage

bool UiManager::handExitToRecorder(bool exitToModSelect) {
  Rekko* rekko = Rekko::shared(world()).Instance.get();
  RecorderManager* rm = rekko ? rekko->recorder.get() : nullptr;
  if (!rekko || !rekko->haseActiveRecorder() || !rm) return false;
  rm->StopRecordToExit(exitToModSelect);
  CloseSettings_Panel();
  return true;
}

void UiManager::MainMenu() {
  if (handExitToRecorder(false)) return;
  // The panel has turned the stage down, and so it stays on the way out: the loader turns the
  // sound back up once the next screen has replaced the stage.
  haptic(false);
  RemoteLoadScene::LoadMainMenuScene(world());
}

void UiManager::SelectMod() {
  if (handExitToRecorder(true)) return;
  haptic(false);  // silent on the way out, as MainMenu
  RemoteLoadScene::LoadSelectModeScene(world());
}

// ---------------------------------------------------------------- helpers

bool UiManager::isKelv3() const {
  const BeatManager* bm = beatManager.get();
  return bm && bm->mods == Mods::Kelv3;
}

int UiManager::storedInt(const char* key, int fallback) const {
  // Without a store (a bare test world) the theme works on the defaults and stores nothing.
  const KeyValueStore* store = world().services().get<KeyValueStore>();
  return store ? store->getInt(key, fallback) : fallback;
}

void UiManager::storeInt(const char* key, int value, bool save) {
  if (KeyValueStore* store = world().services().get<KeyValueStore>()) {
    store->setInt(key, value);
    if (save) store->save();
  }
}

void UiManager::setListenerVolume(float v) {
  if (auto* audio = world().services().get<AudioEngine>()) audio->setListenerVolume(v);
}

void UiManager::setCameraColor(Color c) {
  if (Camera* cam = Camera::main()) cam->backgroundColor = c;
}

void UiManager::haptic(bool warning) {
  if (Haptics* h = world().services().get<Haptics>()) {
    if (warning) h->warning(); else h->selection();
  }
}

void UiManager::describe(TypeBuilder<UiManager>& b) {
  b.field("beatManager", &UiManager::beatManager);
  b.field("uiColors", &UiManager::uiColors);
  b.field("SettingsPanel", &UiManager::SettingsPanel);
  b.field("DarkMode_On", &UiManager::DarkMode_On);
  b.field("DarkMode_Off", &UiManager::DarkMode_Off);
  b.field("SettingsBg", &UiManager::SettingsBg);
  b.field("SettingsTitles", &UiManager::SettingsTitles);
  b.field("BackgroundElements", &UiManager::BackgroundElements);
  b.field("colorSwitchPanels", &UiManager::colorSwitchPanels);
  b.field("Vocels_PositionParent", &UiManager::Vocels_PositionParent);
  b.field("Background", &UiManager::Background);
  b.field("BlackImage", &UiManager::BlackImage);
  b.field("BlackSpriteDefault", &UiManager::BlackSpriteDefault);
  b.field("AccentElemets", &UiManager::AccentElemets);
  b.field("NoneBtn", &UiManager::NoneBtn);
  b.field("RedBtn", &UiManager::RedBtn);
  b.field("YellowBtn", &UiManager::YellowBtn);
  b.field("GreenBtn", &UiManager::GreenBtn);
  b.field("BlueBtn", &UiManager::BlueBtn);
  b.field("PurpleBtn", &UiManager::PurpleBtn);
  b.field("positionCanvasFollow", &UiManager::positionCanvasFollow);
  b.field("greyBlack", &UiManager::greyBlack);
  b.field("CuteMode_Button", &UiManager::CuteMode_Button);
  b.field("CuteMode_Text", &UiManager::CuteMode_Text);
  b.field("Disabled_DarkModeSwitcher", &UiManager::Disabled_DarkModeSwitcher);
  b.field("Disabled_AccentColorSwitcher", &UiManager::Disabled_AccentColorSwitcher);
  b.field("OwnColours_Text", &UiManager::OwnColours_Text);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("ClickDarkMode_On", &UiManager::ClickDarkMode_On);
  b.op("ClickDarkMode_Off", &UiManager::ClickDarkMode_Off);
  b.op("OpenSettings_Panel", &UiManager::OpenSettings_Panel);
  b.op("OpenSettings_PanelNoAds", &UiManager::OpenSettings_PanelNoAds);
  b.op("CloseSettings_Panel", &UiManager::CloseSettings_Panel);
  b.op("None", &UiManager::None);
  b.op("Red", &UiManager::Red);
  b.op("Yellow", &UiManager::Yellow);
  b.op("Green", &UiManager::Green);
  b.op("Blue", &UiManager::Blue);
  b.op("Purple", &UiManager::Purple);
  b.op("DisableAccent", &UiManager::DisableAccent);
  b.op("EnableAccent", &UiManager::EnableAccent);
  b.op("MainMenu", &UiManager::MainMenu);
  b.op("SelectMod", &UiManager::SelectMod);
  b.op("HorrorMode_UI", &UiManager::HorrorMode_UI);
  b.op("DarkMode", &UiManager::DarkMode);
  b.op("GetAccent", &UiManager::GetAccent);
}

VRINKO_COMPONENT(UiManager)

}  // namespace vrinko::game

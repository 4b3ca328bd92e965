#include "game/stage/keyboard_play.h"

#include <algorithm>
#include <array>

#include "game/common/ui_build.h"
#include "game/recording/recorder_popup_close.h"
#include "game/stage/beat_manager.h"
#include "game/stage/buttons_vocel.h"
#include "game/stage/darg_drop_ui.h"
#include "game/stage/stage_context.h"
#include "game/stage/ui_manager.h"
#include "game/stage/vocel.h"
#include "game/stage/world_position.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/input/collider2d.h"
#include "vrinko/render/camera.h"
#include "vrinko/render/sprite_renderer.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/input_field.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

namespace {

// The keys the stage answers to.
constexpr std::array<Key, 15> kKeys{Key::Escape, Key::F1,   Key::Question, Key::Tab,       Key::Up,
                                    Key::Down,   Key::Left, Key::Right,    Key::Return,    Key::Space,
                                    Key::M,      Key::O,    Key::Delete,   Key::Backspace, Key::S};

// A slot's place on the screen: its collider, else its picture.
Rect screenRectOfSlot(const Vocel& v) {
  Camera* cam = Camera::main();
  if (!cam) return {};
  Rect box{};
  if (auto* col = v.object().getComponent<Collider2D>()) {
    box = col->worldBounds();
  } else if (auto* sr = v.object().getComponent<SpriteRenderer>(); sr && sr->sprite) {
    Vec3 c[4];
    sr->worldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec3& p : c) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    box = {x0, y0, x1 - x0, y1 - y0};
  } else {
    const Vec3 p = v.transform().position();
    box = {p.x - 0.5f, p.y - 0.5f, 1, 1};
  }
  const Vec3 a = cam->worldToScreenPoint({box.x, box.y, 0});
  const Vec3 b = cam->worldToScreenPoint({box.x + box.width, box.y + box.height, 0});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool iconUsable(const DargDropUI& icon) {
  // A placed icon lets no pointer through until its performer is dismissed; neither does the
  // keyboard take it.
  const CanvasGroup* g = icon.canvasGroup.get();
  return icon.isActiveAndEnabled() && (!g || g->blocksRaycasts);
}

}  // namespace

std::string KeyboardPlay::ControlsText() {
  return "<b>Mouse</b>\n"
         "Drag an icon onto a slot: its singer joins on the next beat.\n"
         "Click a singer for its buttons (mute, only me, close); click it again to send it away.\n"
         "\n"
         "<b>Keyboard</b>\n"
         "Left / Right: choose an icon or a slot    Up / Down, Tab: tray or stage\n"
         "Enter or Space: take the icon, place it, open a singer's buttons (again: send it away)\n"
         "M: mute    O: only me    Delete: send away    S: settings\n"
         "Esc: close    F11: full screen    F1 or ?: this card\n"
         "\n"
         "<b>Controller</b>\n"
         "D-pad: choose    A: select    B: close    X: mute    Y: only me\n"
         "LB: send away    Start: settings    Back: this card";
}

void KeyboardPlay::awake() { buildInterface(); }

void KeyboardPlay::buildInterface() {
  Object* root = focus_.build(object(), "KeyboardPlay_Canvas", focusColor);

  Object* card = world().createObject("ControlsCard", root);
  addRect(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {1560, 800});
  auto* bg = card->addComponent<Image>();
  bg->color = {0.08f, 0.08f, 0.12f, 0.92f};
  auto* close = card->addComponent<Button>();  // a click anywhere on the card closes it
  close->onClick.add([this] { ShowControlsCard(false); }, this);
  Object* title = world().createObject("Title", card);
  auto* tr = addRect(title, {0, 1}, {1, 1}, {-80, 90});
  tr->anchoredPosition = {0, -75};
  auto* tt = title->addComponent<Text>();
  tt->text = "Controls";
  tt->fontSize = 56;
  tt->bold = true;
  tt->alignment = TextAnchor::MiddleCenter;
  tt->color = Color::white();
  Object* body = world().createObject("Body", card);
  auto* br = addRect(body, {0, 0}, {1, 1}, {-110, -180});
  br->anchoredPosition = {0, -60};
  auto* bt = body->addComponent<Text>();
  bt->text = ControlsText();
  bt->fontSize = 31;
  bt->lineSpacing = 1.15f;
  bt->color = Color::white();
  card->setActive(false);
  card_ = card;
}

// ---------------------------------------------------------------- choices

std::vector<DargDropUI*> KeyboardPlay::Icons() const { return world().findObjectsOfType<DargDropUI>(); }

const std::vector<Handle<Vocel>>& KeyboardPlay::slots() const { return StageContext::of(object()).vocels; }

int KeyboardPlay::slotCount() const { return static_cast<int>(slots().size()); }

DargDropUI* KeyboardPlay::ChosenIcon() const {
  const auto icons = Icons();
  if (icons.empty()) return nullptr;
  return icons[static_cast<std::size_t>(std::clamp(iconIndex, 0, static_cast<int>(icons.size()) - 1))];
}

Vocel* KeyboardPlay::ChosenSlot() const {
  if (slotCount() == 0) return nullptr;
  return slots()[static_cast<std::size_t>(std::clamp(slotIndex, 0, slotCount() - 1))].get();
}

void KeyboardPlay::move(int step) {
  if (row == Row::Tray) {
    const int n = static_cast<int>(Icons().size());
    if (n > 0) iconIndex = ((iconIndex + step) % n + n) % n;
  } else {
    const int n = slotCount();
    if (n > 0) slotIndex = ((slotIndex + step) % n + n) % n;
  }
}

void KeyboardPlay::chooseFreeSlot() {
  const int n = slotCount();
  for (int k = 0; k < n; ++k) {
    const int i = (slotIndex + k) % n;
    const Vocel* v = slots()[static_cast<std::size_t>(i)].get();
    if (v && !v->ImOccupied) {
      slotIndex = i;
      return;
    }
  }
}

// ---------------------------------------------------------------- actions

void KeyboardPlay::Press(Key key) {
  focusShown = true;
  // The card and the settings panel take the keys that close them; the stage stays as it is.
  if (ControlsCardShown() && key != Key::F1 && key != Key::Question && key != Key::Escape) return;
  switch (key) {
    case Key::Escape: CloseTopmost(); break;
    case Key::F1:
    case Key::Question: ShowControlsCard(!ControlsCardShown()); break;
    case Key::S: toggleSettings(); break;
    default:
      if (settingsShown()) break;
      switch (key) {
        case Key::Left: move(-1); break;
        case Key::Right: move(1); break;
        case Key::Up: row = Row::Stage; break;
        case Key::Down: row = Row::Tray; break;
        case Key::Tab: row = row == Row::Tray ? Row::Stage : Row::Tray; break;
        case Key::Return:
        case Key::Space: activate(); break;
        case Key::M: clickOverlayButton(true); break;
        case Key::O: clickOverlayButton(false); break;
        case Key::Delete:
        case Key::Backspace: dismissChosen(); break;
        default: break;
      }
  }
}

void KeyboardPlay::activate() {
  if (row == Row::Tray) {
    if (DargDropUI* icon = ChosenIcon(); icon && iconUsable(*icon)) takeIcon(icon);
    return;
  }
  Vocel* slot = ChosenSlot();
  if (!slot) return;
  if (slot->ImOccupied) slot->Press();
  else if (inHand) placeOn(slot);
}

void KeyboardPlay::takeIcon(DargDropUI* icon) {
  if (DargDropUI* before = inHand.get()) {
    if (CanvasGroup* g = before->canvasGroup.get()) g->alpha = 1.0f;
    if (before != icon) before->ForgetDrop();
  }
  inHand = icon;
  if (CanvasGroup* g = icon->canvasGroup.get()) g->alpha = 0.6f;  // in hand, as while dragged
  icon->PrepareDrop();  // as a drag does: the drop finds its pictures made
  row = Row::Stage;
  chooseFreeSlot();
}

void KeyboardPlay::placeOn(Vocel* slot) {
  DargDropUI* icon = inHand.get();
  inHand.reset();
  if (!icon || !iconUsable(*icon)) return;
  if (CanvasGroup* g = icon->canvasGroup.get()) g->alpha = 1.0f;
  // What a drop does: the icon publishes its performer for the stage's variant, the slot takes it.
  std::shared_ptr<ObjectTemplate> performer = icon->templateForMode();
  icon->SetVocels(performer);
  icon->PrepareDrop();  // the variant may have changed while the icon was in hand
  slot->ChangeCharacter(performer, icon);
  icon->ForgetDrop();
  icon->SetVocels(nullptr);
  row = Row::Tray;
  // The next icon that can still be placed.
  const auto icons = Icons();
  const int n = static_cast<int>(icons.size());
  for (int k = 1; k <= n; ++k) {
    const int i = (iconIndex + k) % n;
    if (iconUsable(*icons[static_cast<std::size_t>(i)])) {
      iconIndex = i;
      break;
    }
  }
}

void KeyboardPlay::clickOverlayButton(bool mute) {
  Vocel* slot = row == Row::Stage ? ChosenSlot() : nullptr;
  if (!slot || !slot->ImOccupied) return;
  if (!slot->OverlayShown()) slot->Press();  // the overlay comes up, as for a tap
  ButtonsVocel* overlay = slot->MyCanvas.get();
  Button* b = overlay ? (mute ? overlay->b_Mute : overlay->b_OnlyMute).get() : nullptr;
  if (b && b->interactable) b->onClick.invoke();
}

void KeyboardPlay::dismissChosen() {
  Vocel* slot = row == Row::Stage ? ChosenSlot() : nullptr;
  if (!slot || !slot->ImOccupied) return;
  if (!slot->OverlayShown()) slot->Press();
  if (slot->OverlayShown()) slot->Press();  // the second tap sends the performer away
}

UiManager* KeyboardPlay::theme() const {
  if (UiManager* ui = uiManager.get()) return ui;
  if (BeatManager* bm = StageContext::of(object()).beatManager.get()) return bm->uiManager.get();
  return nullptr;
}

bool KeyboardPlay::settingsShown() const {
  const UiManager* ui = theme();
  const Object* panel = ui ? ui->SettingsPanel.get() : nullptr;
  return panel && panel->activeInHierarchy();
}

void KeyboardPlay::toggleSettings() {
  UiManager* ui = theme();
  if (!ui) return;
  if (settingsShown()) ui->CloseSettings_Panel();
  else ui->OpenSettings_Panel();
}

void KeyboardPlay::ShowControlsCard(bool show) {
  if (Object* c = card_.get()) c->setActive(show);
}

bool KeyboardPlay::ControlsCardShown() const {
  const Object* c = card_.get();
  return c && c->activeSelf();
}

bool KeyboardPlay::CloseTopmost() {
  if (ControlsCardShown()) {
    ShowControlsCard(false);
    return true;
  }
  if (CloseOpenRecorderPopup(world())) return true;
  if (settingsShown()) {
    if (UiManager* ui = theme()) ui->CloseSettings_Panel();
    return true;
  }
  for (const auto& h : slots())
    if (Vocel* v = h.get(); v && v->OverlayShown()) {
      v->CloseCanvas();
      return true;
    }
  if (DargDropUI* icon = inHand.get()) {
    if (CanvasGroup* g = icon->canvasGroup.get()) g->alpha = 1.0f;
    icon->ForgetDrop();
    inHand.reset();
    row = Row::Tray;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- the frame

void KeyboardPlay::update() {
  Input* in = world().services().get<Input>();
  if (!in) return;
  if (in->pointerPressedThisFrame()) focusShown = false;  // back to the mouse: no frame
  // Keys typed into a text field are the field's.
  for (InputField* f : world().findObjectsOfType<InputField>())
    if (f->isFocused()) return;
  // In the order they came: two quick presses within one frame are two presses.
  for (Key k : in->keysThisFrame())
    if (std::find(kKeys.begin(), kKeys.end(), k) != kKeys.end()) Press(k);
}

Rect KeyboardPlay::FocusRect() const { return focusShown ? focusRect_ : Rect{}; }

void KeyboardPlay::lateUpdate() {
  // After everything has moved this frame: the frame follows the chosen icon or slot.
  Rect target{};
  if (focusShown && !ControlsCardShown() && !settingsShown()) {
    if (row == Row::Tray) {
      if (DargDropUI* icon = ChosenIcon())
        if (RectTransform* r = icon->rectTransform.get()) target = r->worldRect();
    } else if (Vocel* slot = ChosenSlot()) {
      target = screenRectOfSlot(*slot);
    }
  }
  focusRect_ = target;
  focus_.place(target);
}

void KeyboardPlay::describe(TypeBuilder<KeyboardPlay>& b) {
  b.field("focusColor", &KeyboardPlay::focusColor);
  b.field("uiManager", &KeyboardPlay::uiManager);
}

}  // namespace vrinko::game

using vrinko::game::KeyboardPlay;
VRINKO_COMPONENT(KeyboardPlay)

/*
 * Lets the stage be played by keys alone. Each frame update() hands the recognised keys, in order,
 * to Press(), which gives them to whatever lies on top: a popup, then the controls card, then the
 * settings panel, and only then the stage. On the stage the keys change the row and its index, or
 * act on the chosen icon or slot; an icon taken by takeIcon() waits in inHand until placeOn() or
 * Escape ends it. lateUpdate() reads the same state after the keys have acted and puts the focus
 * frame around the choice. awake() must have run first, since it builds the card and the frame.
 */
#include "game/stage/keyboard_play.h"

#include <algorithm>
#include <array>

#include "game/common/key_modal.h"
#include "game/common/ui_build.h"
#include "game/recording/buttor_recorder.h"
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
constexpr std::array<Key, 17> kKeys{Key::Escape, Key::F1,     Key::Question,  Key::Tab,    Key::BackTab, Key::Up,
                                    Key::Down,   Key::Left,   Key::Right,     Key::Return, Key::Space,   Key::M,
                                    Key::O,      Key::Delete, Key::Backspace, Key::S,      Key::R};

// A slot's place on the screen: its collider, else its picture.
Rect screenRectOfSlot(const Vocel& v) {
  // Without a main camera nothing can be turned into screen pixels; the result is the same empty
  // rectangle that stands for a hidden frame.
  Camera* cam = Camera::main();
  if (!cam) return {};
  Rect box{};
  if (auto* col = v.object().getComponent<Collider2D>()) {
    box = col->worldBounds();
  } else if (auto* sr = v.object().getComponent<SpriteRenderer>(); sr && sr->sprite) {
    Vec3 c[4];
    sr->worldCorners(c);
    // The corners of a turned or mirrored picture come in no useful order, so the box is grown
    // around all four. A unit square turned by 45 degrees gives a box about 1.41 wide.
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
    // With neither collider nor picture, a box of one world unit centred on the slot still gives
    // the frame something to surround.
    box = {p.x - 0.5f, p.y - 0.5f, 1, 1};
  }
  // Screen y counts downwards, so the corner with the larger world y can have the smaller screen
  // y. Corners at (100, 500) and (200, 300) become x 100, y 300, width 100, height 200; without
  // min and abs the height would be -200.
  const Vec3 a = cam->worldToScreenPoint({box.x, box.y, 0});
  const Vec3 b = cam->worldToScreenPoint({box.x + box.width, box.y + box.height, 0});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool iconUsable(const DargDropUI& icon) {
  // A placed icon lets no pointer through until its performer is dismissed; neither does the
  // keyboard take it.
  const CanvasGroup* g = icon.canvasGroup.get();
  // An icon without a CanvasGroup is judged by its enabled state alone.
  return icon.isActiveAndEnabled() && (!g || g->blocksRaycasts);
}

}  // namespace

// Plain text that nothing ties to the key handling: a key changed in Press() or kKeys has to be
// changed here by hand. F11 is listed for the player but is not in kKeys, so this class never acts
// on it.
std::string KeyboardPlay::ControlsText() {
  return "<b>Mouse</b>\n"
         "Drag an icon onto a slot: its singer joins on the next beat.\n"
         "Click a singer for its buttons (mute, only me, close); click it again to send it away.\n"
         "\n"
         "<b>Keyboard</b>\n"
         "Left / Right: choose an icon or a slot    Up / Down, Tab: tray or stage\n"
         "Enter or Space: take the icon, place it, open a singer's buttons (again: send it away)\n"
         "M: mute    O: only me    Delete: send away    R: record    S: settings\n"
         "In a panel or popup: arrows, Tab / Shift+Tab choose, Enter presses    Esc: close\n"
         "F11: full screen    F1 or ?: this card\n"
         "\n"
         "<b>Controller</b>\n"
         "D-pad: choose    A: select    B: close    X: mute    Y: only me\n"
         "LB: send away    RB: record    Start: settings    Back: this card\n"
         "\n"
         "<b>Touch</b>\n"
         "Drag an icon with a finger, tap a singer; two fingers can bring two singers at once.";
}

void KeyboardPlay::awake() { buildInterface(); }

void KeyboardPlay::buildInterface() {
  Object* root = focus_.build(object(), "KeyboardPlay_Canvas", focusColor);

  Object* card = world().createObject("ControlsCard", root);
  addRect(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {1560, 960});
  auto* bg = card->addComponent<Image>();
  bg->color = {0.08f, 0.08f, 0.12f, 0.92f};
  auto* close = card->addComponent<Button>();  // a click anywhere on the card closes it
  close->onClick.add([this] { ShowControlsCard(false); }, this);
  Object* title = world().createObject("Title", card);
  // Stretched along the card's top edge, so the width is a difference to the card's: 1560 - 80 =
  // 1480.
  auto* tr = addRect(title, {0, 1}, {1, 1}, {-80, 90});
  tr->anchoredPosition = {0, -75};
  auto* tt = title->addComponent<Text>();
  tt->text = "Controls";
  tt->fontSize = 56;
  tt->bold = true;
  tt->alignment = TextAnchor::MiddleCenter;
  tt->color = Color::white();
  Object* body = world().createObject("Body", card);
  // Stretched over the whole card, so both sizes are differences: 1560 - 110 = 1450 wide and 960 -
  // 180 = 780 high. The shift of 60 downwards leaves the title its room.
  auto* br = addRect(body, {0, 0}, {1, 1}, {-110, -180});
  br->anchoredPosition = {0, -60};
  auto* bt = body->addComponent<Text>();
  bt->text = ControlsText();
  bt->fontSize = 30;
  bt->lineSpacing = 1.15f;
  bt->color = Color::white();
  // A close button of its own, where the keyboard's frame can show it.
  Object* closeObj = world().createObject("Close", card);
  auto* cr = addRect(closeObj, {1, 1}, {1, 1}, {90, 90});
  cr->anchoredPosition = {-70, -70};
  auto* ci = closeObj->addComponent<Image>();
  ci->color = {0.85f, 0.25f, 0.3f, 1};
  auto* cb = closeObj->addComponent<Button>();
  cb->onClick.add([this] { ShowControlsCard(false); }, this);
  Object* glyph = world().createObject("Glyph", closeObj);
  addRect(glyph, {0, 0}, {1, 1}, {0, 0});
  auto* gt = glyph->addComponent<Text>();
  gt->text = "X";
  gt->fontSize = 48;
  gt->bold = true;
  gt->alignment = TextAnchor::MiddleCenter;
  gt->color = Color::white();
  // The letter lies over the button's picture; taking no pointer itself, it leaves the click to
  // the button.
  gt->raycastTarget = false;
  cardClose_ = cb;
  card->setActive(false);
  card_ = card;
  // The card joined the frame's canvas after the frame was built and would otherwise cover it.
  focus_.bringToFront();
}

// ---------------------------------------------------------------- choices

std::vector<DargDropUI*> KeyboardPlay::Icons() const { return world().findObjectsOfType<DargDropUI>(); }

const std::vector<Handle<Vocel>>& KeyboardPlay::slots() const { return StageContext::of(object()).vocels; }

int KeyboardPlay::slotCount() const { return static_cast<int>(slots().size()); }

// iconIndex may outlive the tray it was counted in, so it is clamped for reading while the field
// stays as it is: index 7 with 5 icons gives icon 4. The empty tray returns first, because clamp
// needs an upper bound that is not below the lower one.
DargDropUI* KeyboardPlay::ChosenIcon() const {
  const auto icons = Icons();
  if (icons.empty()) return nullptr;
  return icons[static_cast<std::size_t>(std::clamp(iconIndex, 0, static_cast<int>(icons.size()) - 1))];
}

// Null when there are no slots, and also when the chosen handle is empty; callers test for both at
// once.
Vocel* KeyboardPlay::ChosenSlot() const {
  if (slotCount() == 0) return nullptr;
  return slots()[static_cast<std::size_t>(std::clamp(slotIndex, 0, slotCount() - 1))].get();
}

void KeyboardPlay::move(int step) {
  if (row == Row::Tray) {
    const int n = static_cast<int>(Icons().size());
    // In C++ the remainder keeps the sign, hence the added n: from icon 0 of 5 a step of -1 gives
    // -1, then 4, the last icon. The test for n keeps an empty tray from dividing by zero.
    if (n > 0) iconIndex = ((iconIndex + step) % n + n) % n;
  } else {
    const int n = slotCount();
    if (n > 0) slotIndex = ((slotIndex + step) % n + n) % n;
  }
}

// The search starts at the chosen slot itself and wraps: with 4 slots, slot 2 chosen and slots 2
// and 3 taken, it looks at 2, 3, 0. If no slot is free the choice stays where it was.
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
  // The first key after a pointer press shows the frame and also acts; it is not swallowed. Keys
  // outside kKeys are held back by update() and do not bring the frame up.
  focusShown = true;
  // A popup that is up takes every key; the stage and its settings behind it stay as they are.
  if (const KeyModal* m = KeyModal::Topmost(world())) {
    pressOnPanel(key, m->object());
    return;
  }
  // Tested before the settings panel because F1 can open the card over that panel; the card must
  // then get the keys first.
  if (ControlsCardShown()) {
    // The card takes the keys that close it; the stage stays as it is.
    if (key == Key::F1 || key == Key::Question || key == Key::Escape || key == Key::Return || key == Key::Space)
      ShowControlsCard(false);
    return;
  }
  // S has to be caught here, since it both opens and closes the panel. keysPanel() cannot be null
  // in this branch: no popup is up, and settingsShown() has just found the panel.
  if (settingsShown()) {
    if (key == Key::S) toggleSettings();
    else if (key == Key::F1 || key == Key::Question) ShowControlsCard(true);
    else pressOnPanel(key, *keysPanel());
    return;
  }
  switch (key) {
    // Popup, card and settings panel are ruled out above, so what remains to close is a slot's
    // overlay or the icon in hand.
    case Key::Escape: CloseTopmost(); break;
    case Key::F1:
    case Key::Question: ShowControlsCard(true); break;
    case Key::S: toggleSettings(); break;
    case Key::R: pressRecord(); break;
    case Key::Left: move(-1); break;
    case Key::Right: move(1); break;
    case Key::Up: row = Row::Stage; break;
    case Key::Down: row = Row::Tray; break;
    case Key::Tab:
    case Key::BackTab: row = row == Row::Tray ? Row::Stage : Row::Tray; break;  // two rows: both ways are one
    case Key::Return:
    case Key::Space: activate(); break;
    case Key::M: clickOverlayButton(true); break;
    case Key::O: clickOverlayButton(false); break;
    case Key::Delete:
    case Key::Backspace: dismissChosen(); break;
    default: break;
  }
}

// The controls card is not among the answers: Press() and lateUpdate() test for it themselves,
// after a popup and before the settings panel.
const Object* KeyboardPlay::keysPanel() const {
  if (const KeyModal* m = KeyModal::Topmost(world())) return &m->object();
  if (settingsShown()) return theme()->SettingsPanel.get();
  return nullptr;
}

void KeyboardPlay::pressOnPanel(Key key, const Object& panel) {
  const std::vector<Button*> reachable = ButtonFocus::Reachable(world(), &panel);
  // The chosen button may have gone since the last key, or belong to another panel. A fresh choice
  // is made before the key acts, so Return cannot click a button outside this panel. Escape needs
  // no choice.
  if (key != Key::Escape && std::find(reachable.begin(), reachable.end(), panelChoice_.chosen()) == reachable.end())
    panelChoice_.choose(ButtonFocus::First(reachable, panelClosers()));
  switch (key) {
    case Key::Escape:
      // A popup gets Escape alone: even if it has no way out, the settings panel behind it is not
      // closed instead.
      if (KeyModal* m = KeyModal::Topmost(world())) m->Escape();
      else if (settingsShown()) theme()->CloseSettings_Panel();
      break;
    case Key::Left: panelChoice_.move(world(), {-1, 0}, &panel); break;
    case Key::Right: panelChoice_.move(world(), {1, 0}, &panel); break;
    case Key::Up: panelChoice_.move(world(), {0, -1}, &panel); break;  // screen pixels grow downwards
    case Key::Down: panelChoice_.move(world(), {0, 1}, &panel); break;
    case Key::Tab: panelChoice_.step(world(), 1, &panel); break;
    case Key::BackTab: panelChoice_.step(world(), -1, &panel); break;
    case Key::Return:
    case Key::Space: panelChoice_.click(); break;
    default: break;  // every other key belongs to nothing while the panel is up
  }
}

std::vector<const Button*> KeyboardPlay::panelClosers() const {
  // A popup opens on its first choice, not on its close button (Escape is that).
  std::vector<const Button*> out;
  if (const KeyModal* m = KeyModal::Topmost(world()))
    if (const Button* c = m->closer.get()) out.push_back(c);
  return out;
}

void KeyboardPlay::pressRecord() {
  // The record button's own click, as the mouse's: greyed out, it does nothing.
  for (ButtorRecorder* r : world().findObjectsOfType<ButtorRecorder>())
    if (Button* b = r->_button.get(); b && b->isActiveAndEnabled() && b->isInteractable()) {
      b->onClick.invoke();
      // One key is one click: with several recorders the first whose button can be pressed gets
      // it.
      return;
    }
}

void KeyboardPlay::activate() {
  if (row == Row::Tray) {
    if (DargDropUI* icon = ChosenIcon(); icon && iconUsable(*icon)) takeIcon(icon);
    return;
  }
  Vocel* slot = ChosenSlot();
  if (!slot) return;
  // An occupied slot gets the tap even with an icon in hand; the icon goes on waiting for a free
  // slot.
  if (slot->ImOccupied) slot->Press();
  else if (inHand) placeOn(slot);
}

void KeyboardPlay::takeIcon(DargDropUI* icon) {
  if (DargDropUI* before = inHand.get()) {
    if (CanvasGroup* g = before->canvasGroup.get()) g->alpha = 1.0f;
    // Taking the same icon again keeps its prepared pictures, which would otherwise have to be
    // asked for anew.
    if (before != icon) before->ForgetDrop();
  }
  inHand = icon;
  if (CanvasGroup* g = icon->canvasGroup.get()) g->alpha = 0.6f;  // in hand, as while dragged
  icon->PrepareDrop();  // as a drag does: the drop finds its pictures made
  // With the row and a free slot chosen here, pressing Return twice on an icon takes it and places
  // it.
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
  // The order matters: published before the slot acts, withdrawn once it has.
  icon->SetVocels(performer);
  icon->PrepareDrop();  // the variant may have changed while the icon was in hand
  slot->ChangeCharacter(performer, icon);
  // Only after the slot has taken the performer, which from then on keeps its pictures itself.
  icon->ForgetDrop();
  icon->SetVocels(nullptr);
  row = Row::Tray;
  // The next icon that can still be placed.
  const auto icons = Icons();
  const int n = static_cast<int>(icons.size());
  // Starts after the tray's current choice and tests that choice last: with 6 icons and index 4 it
  // looks at 5, 0, 1, 2, 3, 4. If none is usable the index stays.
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
  // Invoking onClick calls the listeners directly, so the greyed-out state has to be tested here.
  if (b && b->interactable) b->onClick.invoke();
}

void KeyboardPlay::dismissChosen() {
  Vocel* slot = row == Row::Stage ? ChosenSlot() : nullptr;
  if (!slot || !slot->ImOccupied) return;
  // A hidden overlay takes two taps, a shown one just the second. The state is asked again in
  // between, so no second tap is sent if the first brought nothing up.
  if (!slot->OverlayShown()) slot->Press();
  if (slot->OverlayShown()) slot->Press();  // the second tap sends the performer away
}

// Looked up on each call, with the assigned handle going first; null when neither way leads to
// one.
UiManager* KeyboardPlay::theme() const {
  if (UiManager* ui = uiManager.get()) return ui;
  if (BeatManager* bm = StageContext::of(object()).beatManager.get()) return bm->uiManager.get();
  return nullptr;
}

// True only if theme() found an owner, which is why callers use theme() unchecked after it. A
// panel whose parent is switched off counts as closed and takes no keys.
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

// Closes one layer per call: with an overlay up and an icon in hand, the first Escape closes the
// overlay and the second puts the icon back.
bool KeyboardPlay::CloseTopmost() {
  if (ControlsCardShown()) {
    ShowControlsCard(false);
    return true;
  }
  if (KeyModal* m = KeyModal::Topmost(world())) return m->Escape();
  if (settingsShown()) {
    if (UiManager* ui = theme()) ui->CloseSettings_Panel();
    return true;
  }
  for (const auto& h : slots())
    if (Vocel* v = h.get(); v && v->OverlayShown()) {
      v->CloseCanvas();
      return true;
    }
  // Undoes what takeIcon() did: the opacity, the prepared pictures, the hand and the row.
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
  // Comes before the text field test, so a click into a field hides the frame too, and before the
  // keys, so a key in the same frame shows it again.
  if (in->pointerPressedThisFrame()) focusShown = false;  // back to the mouse: no frame
  // Keys typed into a text field are the field's.
  for (InputField* f : world().findObjectsOfType<InputField>())
    if (f->isFocused()) return;
  // In the order they came: two quick presses within one frame are two presses.
  for (Key k : in->keysThisFrame())
    if (std::find(kKeys.begin(), kKeys.end(), k) != kKeys.end()) Press(k);
}

// focusShown may have been cleared since the last lateUpdate(); the stored rectangle is then
// withheld at once.
Rect KeyboardPlay::FocusRect() const { return focusShown ? focusRect_ : Rect{}; }

void KeyboardPlay::lateUpdate() {
  // After everything has moved this frame: the frame follows the chosen icon or slot.
  Rect target{};
  const Object* panel = focusShown ? keysPanel() : nullptr;
  const bool popup = KeyModal::Topmost(world()) != nullptr;
  // Same precedence as in Press(), so the frame surrounds what the next key will act on.
  if (focusShown && ControlsCardShown() && !popup) {
    if (Button* b = cardClose_.get()) target = ButtonFocus::ScreenRect(*b);
  } else if (panel) {
    panelChoice_.follow(world(), panel, panelClosers());
    if (Button* b = panelChoice_.chosen()) target = ButtonFocus::ScreenRect(*b);
  } else if (focusShown) {
    // An icon's rectangle serves as screen pixels as it is; a slot stands in the world and goes
    // through the camera.
    if (row == Row::Tray) {
      if (DargDropUI* icon = ChosenIcon())
        if (RectTransform* r = icon->rectTransform.get()) target = r->worldRect();
    } else if (Vocel* slot = ChosenSlot()) {
      target = screenRectOfSlot(*slot);
    }
  }
  // Reached on every path: with the focus off or nothing chosen, the empty rectangle replaces the
  // last one.
  focusRect_ = target;
  focus_.place(target);
}

// Only the settings are registered; the row, the indices and the icon in hand are state of play
// and start from their defaults.
void KeyboardPlay::describe(TypeBuilder<KeyboardPlay>& b) {
  b.field("focusColor", &KeyboardPlay::focusColor);
  b.field("uiManager", &KeyboardPlay::uiManager);
}

}  // namespace vrinko::game

using vrinko::game::KeyboardPlay;
VRINKO_COMPONENT(KeyboardPlay)

/*
 * Draws a frame of four bars round a box given in screen pixels. build must run first: it makes
 * the canvas and the hidden frame, whose bars are anchored to its edges, so place only moves and
 * resizes that one rect. Both are held by handles, and later calls do nothing once the frame is
 * gone.
 */
#include "game/common/focus_frame.h"

#include <array>
#include <string>
#include <utility>

#include "game/common/ui_build.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

namespace {

constexpr float kBar = 6.0f;  // the bars' width, canvas units
constexpr float kPad = 8.0f;  // canvas units of air between the frame and the thing

}  // namespace

Object* FocusFrame::build(Object& owner, const std::string& name, Color color) {
  World& world = owner.world();
  Object* root = world.createObject(name, &owner);
  addRect(root, {0, 0}, {1, 1}, {0, 0});
  root->addComponent<Canvas>()->sortingOrder = 90;  // above the interface, below a loading cover
  canvas_ = root;

  Object* frame = world.createObject("Focus", root);
  auto* fr = addRect(frame, {0, 0}, {0, 0}, {100, 100});
  fr->pivot = {0, 0};
  frame_ = fr;
  // Top, bottom, left, right.
  const std::array<std::pair<Vec2, Vec2>, 4> sides{
      {{{0, 1}, {1, 1}}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}}};
  for (std::size_t i = 0; i < sides.size(); ++i) {
    Object* bar = world.createObject("Bar" + std::to_string(i), frame);
    const bool horizontal = i < 2;
    addRect(bar, sides[i].first, sides[i].second, horizontal ? Vec2{2 * kBar, kBar} : Vec2{kBar, 2 * kBar});
    auto* img = bar->addComponent<Image>();
    img->color = color;
    // Keeps the bars out of UI raycasts, so ButtonFocus's reachability test finds the button
    // beneath them.
    img->raycastTarget = false;
  }
  frame->setActive(false);
  return root;
}

void FocusFrame::bringToFront() {
  if (RectTransform* fr = frame_.get()) fr->transform().setAsLastSibling();
}

void FocusFrame::place(Rect screen) {
  RectTransform* fr = frame_.get();
  if (!fr) return;
  const bool shown = screen.width > 0 && screen.height > 0;
  fr->object().setActive(shown);
  Object* root = canvas_.get();
  Canvas* c = root ? root->getComponent<Canvas>() : nullptr;
  if (!shown || !c) return;
  // A scale of zero would break the divisions below.
  const float s = c->scaleFactor() > 0 ? c->scaleFactor() : 1.0f;
  const float h = uiScreenHeight();
  // Screen y grows downwards but the frame is placed from the bottom left, so y flips: screen
  // height 1000, box y 100, height 200 and scale 2 give 700 / 2 - 8 = 342.
  fr->setAnchoredPosition({screen.x / s - kPad, (h - screen.y - screen.height) / s - kPad});
  fr->setSizeDelta({screen.width / s + 2 * kPad, screen.height / s + 2 * kPad});
}

}  // namespace vrinko::game

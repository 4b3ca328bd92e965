/*
 * Keeps four process-wide lists of callbacks through which other modules plug into drawing:
 * component types, before-draw hooks, screen-rectangle finders and object preparers. The add
 * functions append, and the matching getters hand back the same lists read-only, in registration
 * order. Nothing here locks or removes entries, so registration must not overlap with reading from
 * another thread.
 */
#include "vrinko/render/drawables.h"

#include <vector>

namespace vrinko {

namespace {
// Function-local statics: higher modules register from their static initialisers, which may
// run before this file's.
std::vector<Drawables::Type>& typeList() {
  static std::vector<Drawables::Type> list;
  return list;
}
std::vector<std::function<void(World&, Vec2i)>>& beforeDrawList() {
  static std::vector<std::function<void(World&, Vec2i)>> list;
  return list;
}
std::vector<std::function<std::optional<Rect>(const Object&)>>& finderList() {
  static std::vector<std::function<std::optional<Rect>(const Object&)>> list;
  return list;
}
std::vector<std::function<void(Object&, DrawContext&)>>& preparerList() {
  static std::vector<std::function<void(Object&, DrawContext&)>> list;
  return list;
}
}  // namespace

void Drawables::addType(std::function<std::optional<DrawSlot>(Component&)> slot,
                        std::function<void(Component&, DrawContext&)> draw) {
  // The braces fill Type by position: slot first, then draw.
  typeList().push_back({std::move(slot), std::move(draw)});
}
// Duplicates are not filtered: a function added twice is in the list twice.
void Drawables::addBeforeDraw(std::function<void(World&, Vec2i)> fn) { beforeDrawList().push_back(std::move(fn)); }
void Drawables::addScreenRectFinder(std::function<std::optional<Rect>(const Object&)> fn) {
  finderList().push_back(std::move(fn));
}
void Drawables::addPreparer(std::function<void(Object&, DrawContext&)> fn) { preparerList().push_back(std::move(fn)); }
const std::vector<std::function<void(Object&, DrawContext&)>>& Drawables::preparers() { return preparerList(); }
// This is the live list, not a copy: a later addType may reallocate it and invalidate iterators a
// caller still holds.
const std::vector<Drawables::Type>& Drawables::types() { return typeList(); }
const std::vector<std::function<void(World&, Vec2i)>>& Drawables::beforeDraw() { return beforeDrawList(); }
const std::vector<std::function<std::optional<Rect>(const Object&)>>& Drawables::screenRectFinders() {
  return finderList();
}

}  // namespace vrinko

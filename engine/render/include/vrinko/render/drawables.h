#pragma once
// How the renderer draws the types of higher modules. The renderer draws sprite renderers itself;
// a module above it (the interface draws its canvases) registers, from a static initialiser, a
// drawable type: which of its components are drawn this frame and where they go in the frame's
// order, and how to draw one. The renderer never sees those types.
#include <functional>
#include <optional>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/math.h"

namespace vrinko {

class DrawContext;
class Object;
class World;

// Where a drawn component goes: layer 0 is among the sprites, layer 1 on top of everything
// (screen overlays); within a layer by order, then in hierarchy order.
struct DrawSlot {
  int layer = 0;
  int order = 0;
};

class Drawables {
 public:
  // slot: nullopt when the component is not drawn on its own (a nested canvas draws with its
  // root); the renderer asks only enabled components of active objects.
  template <class T>
  static void add(std::function<std::optional<DrawSlot>(T&)> slot, std::function<void(T&, DrawContext&)> draw) {
    addType([slot](Component& c) -> std::optional<DrawSlot> {
              auto* t = dynamic_cast<T*>(&c);
              return t ? slot(*t) : std::nullopt;
            },
            [draw](Component& c, DrawContext& ctx) { draw(*static_cast<T*>(&c), ctx); });
  }
  // Runs before each frame is drawn, with the screen size (the interface lays out its canvases).
  static void addBeforeDraw(std::function<void(World&, Vec2i screen)> fn);
  // Finds where an object is on screen before the renderer's own sprite and collider rules
  // (the interface: an object's RectTransform); nullopt when it does not know the object.
  static void addScreenRectFinder(std::function<std::optional<Rect>(const Object&)> fn);
  // Draws what an object and the objects under it would show if the object were shown now, even
  // while it is hidden, into a context that only asks for the pictures (Renderer::
  // prepareInterface): a popup's pictures made before it opens.
  static void addPreparer(std::function<void(Object&, DrawContext&)> fn);

  struct Type {
    std::function<std::optional<DrawSlot>(Component&)> slot;
    std::function<void(Component&, DrawContext&)> draw;
  };
  static void addType(std::function<std::optional<DrawSlot>(Component&)> slot,
                      std::function<void(Component&, DrawContext&)> draw);
  static const std::vector<Type>& types();
  static const std::vector<std::function<void(World&, Vec2i)>>& beforeDraw();
  static const std::vector<std::function<std::optional<Rect>(const Object&)>>& screenRectFinders();
  static const std::vector<std::function<void(Object&, DrawContext&)>>& preparers();
};

}  // namespace vrinko

/*
 * Finds the object a selector text means. The text is first parsed into one of three kinds, a path
 * from a root, a name at any depth, or the nth object carrying a component type, and then looked
 * up in the world as it is at that moment. The last two share one depth-first walk, so the first
 * match in hierarchy order wins. A failed lookup leaves the object null and says why in the error
 * text.
 */
#include "vrinko/runtime/selector.h"

#include <charconv>
#include <functional>
#include <vector>

#include "vrinko/core/object.h"
#include "vrinko/core/world.h"

namespace vrinko {

namespace {

bool hasEmptyName(const std::string& path) {
  return path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos;
}

// Visits objects depth first in hierarchy order until visit returns true.
Object* firstInHierarchy(const World& world, const std::function<bool(Object&)>& visit) {
  std::vector<Object*> stack;
  for (Object* root : world.rootsInOrder()) {
    stack.assign({root});
    while (!stack.empty()) {
      Object* o = stack.back();
      stack.pop_back();
      // Drops the whole subtree, as the children are not pushed.
      if (o->destroyRequested()) continue;
      if (visit(*o)) return o;
      const auto& ch = o->children();
      // Pushed last to first, because the stack hands back the newest: the first child is visited
      // next, ahead of its siblings.
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
  }
  return nullptr;
}

// Destruction is deferred to the end of the frame; until then an object (or its parent) that is
// going away is no longer there for a script.
bool beingDestroyed(const Object* o) {
  for (; o; o = o->parent())
    if (o->destroyRequested()) return true;
  return false;
}

bool carriesType(const Object& o, const std::string& type) {
  for (const auto& c : o.components())
    if (c->typeName() == type) return true;
  return false;
}

}  // namespace

bool parseSelector(const std::string& text, Selector& out, std::string& error) {
  out = {};
  if (text.empty()) {
    error = "an empty selector";
    return false;
  }
  if (text.rfind("**/", 0) == 0) {
    out.kind = Selector::Kind::AnyDepth;
    out.path = text.substr(3);
  } else if (const auto open = text.find('['); open != std::string::npos && open > 0 && text.back() == ']' &&
                                                text.find('/') == std::string::npos) {
    // For Slot[12], open is 4 and the size 8, so two characters from position 5 are taken. The
    // unsigned index refuses a minus sign.
    const std::string digits = text.substr(open + 1, text.size() - open - 2);
    std::size_t i = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
    if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size()) {
      error = "expected Type[index] with a whole index in " + text;
      return false;
    }
    out.kind = Selector::Kind::TypeIndex;
    out.path = text.substr(0, open);
    out.index = i;
    return true;
  } else {
    out.kind = Selector::Kind::Path;
    out.path = text;
  }
  if (hasEmptyName(out.path)) {
    error = "an empty name in the path " + text;
    return false;
  }
  return true;
}

Selection select(const World& world, const Selector& sel) {
  Selection s;
  switch (sel.kind) {
    case Selector::Kind::Path:
      s.object = world.findPath(sel.path);
      if (!s.object || beingDestroyed(s.object)) {
        s.object = nullptr;
        s.error = "no object at the path " + sel.path;
      }
      break;
    case Selector::Kind::AnyDepth: {
      const auto slash = sel.path.find('/');
      const std::string head = sel.path.substr(0, slash);
      const std::string tail = slash == std::string::npos ? "" : sel.path.substr(slash + 1);
      Object* target = nullptr;
      firstInHierarchy(world, [&](Object& o) {
        if (o.name() != head) return false;
        if (tail.empty()) {
          target = &o;
        } else if (Transform* t = o.transform().find(tail)) {
          target = &t->object();
        }
        return target != nullptr;
      });
      s.object = target;
      if (!s.object) s.error = "no object named " + sel.path + " at any depth";
      break;
    }
    case Selector::Kind::TypeIndex: {
      // Counts from 0, one per object however many such components it has. When no index matches,
      // the walk has run to its end, so seen is the total for the message.
      std::size_t seen = 0;
      s.object = firstInHierarchy(world, [&](Object& o) {
        if (!o.activeInHierarchy() || !carriesType(o, sel.path)) return false;
        return seen++ == sel.index;
      });
      if (!s.object)
        s.error = "no active object with a " + sel.path + " component at index " + std::to_string(sel.index) +
                  " (there are " + std::to_string(seen) + ")";
      break;
    }
  }
  return s;
}

Selection select(const World& world, const std::string& text) {
  Selector sel;
  Selection s;
  if (!parseSelector(text, sel, s.error)) return s;
  return select(world, sel);
}

}  // namespace vrinko

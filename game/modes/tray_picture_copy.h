#pragma once
// A picture copy of an interface tree: the same rectangles, images and texts in the same places,
// with none of the behaviour. The icon wave hides the live tray and lets the copy's icons vanish
// one by one; a copy of live icons would publish templates and take drags of its own.
#include <vector>

namespace vrinko {
class Object;
}  // namespace vrinko

namespace vrinko::game {

struct TrayPictureCopy {
  Object* root = nullptr;          // the copy of the tree's root, a sibling of the original
  std::vector<Object*> icons;      // copies of the active sound icons, in hierarchy order
};

// Copies the active part of `source` as its next sibling (nothing, when it has no parent).
TrayPictureCopy copyTrayPictures(Object& source);

}  // namespace vrinko::game

#pragma once
// Selectors name one scene object in a session script:
//   Canvas/Tray/Icon_Blue   a path of names from a root of the active scene (or a kept object)
//   **/Icon_Blue            the first object of that name at any depth, in hierarchy order;
//                           **/Tray/Icon_Blue: the first Tray anywhere that has that child path
//   Vocel[2]                the third active object, in hierarchy order, that carries a component
//                           whose registered type name is Vocel
#include <cstddef>
#include <string>

namespace vrinko {
class Object;
class World;
}  // namespace vrinko

namespace vrinko {

struct Selector {
  enum class Kind { Path, AnyDepth, TypeIndex };
  Kind kind = Kind::Path;
  std::string path;      // Path and AnyDepth: the names; TypeIndex: the type name
  std::size_t index = 0;  // TypeIndex
};

// Every text is a selector of some kind; an empty text or an empty name is not.
bool parseSelector(const std::string& text, Selector& out, std::string& error);

struct Selection {
  Object* object = nullptr;
  std::string error;  // why nothing matched
};

Selection select(const World& world, const Selector& sel);
Selection select(const World& world, const std::string& text);

}  // namespace vrinko

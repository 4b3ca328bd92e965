#pragma once
// SpecialLimeJesterin: a white flash over the stage, raised by its performer's animation events
// (E_Flash): the flash object shows for flashInterval seconds. The flash is found by name among
// the scene's sprites when the template does not name it.
#include <string>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace vrinko::game {

class SpecialLimeJesterin : public Component {
 public:
  std::string flashName = "WhiteFlash";
  float flashInterval = 0;
  Handle<Object> whiteFlash;

  void E_Flash();

  void awake() override;
  static void describe(TypeBuilder<SpecialLimeJesterin>& b);

 private:
  Routine flash();
};

}  // namespace vrinko::game

#pragma once
// QvrKelv3Mountain: a piece of scenery that trembles: every flickerInterval seconds its world
// rotation takes a new random z angle within 5 degrees either way.
#include "vrinko/core/component.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace vrinko::game {

class QvrKelv3Mountain : public Component {
 public:
  float flickerInterval = 0;

  // Starts the trembling (again, if it runs already).
  void COR_Flicker();

  void start() override;
  static void describe(TypeBuilder<QvrKelv3Mountain>& b);

 private:
  Routine flicker();
  RoutineHandle flicker_;
};

}  // namespace vrinko::game

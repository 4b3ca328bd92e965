/*
 * Registers the marker component with an empty description: no fields and no operations.
 */
#include "game/stage/buttons_canvas.h"

#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void buttonsCanvas::describe(TypeBuilder<buttonsCanvas>&) {}

}  // namespace vrinko::game

using vrinko::game::buttonsCanvas;
VRINKO_COMPONENT(buttonsCanvas)

#pragma once
// Which parts of the frame changed: two draw lists compared command by command. A pixel whose
// covering commands (and their clips) are the same in both lists is the same in both frames,
// so only the boxes of commands that differ need drawing again.
#include <vector>

#include "draw_list.h"
#include "pixel_ops.h"

namespace vrinko::render {

// The screen box a command can touch (a pixel more round it: the placements of SDL's renderer
// and ours differ by rounding), inside its clip and the screen; empty for clip commands.
std::vector<PixelBox> commandBoxes(const DrawList& list);

// The boxes to draw again to turn the frame of `before` into that of `after` (same size and
// background colour), merged into a few; empty when nothing changed.
std::vector<PixelBox> damage(const DrawList& before, const std::vector<PixelBox>& beforeBoxes, const DrawList& after,
                             const std::vector<PixelBox>& afterBoxes);

}  // namespace vrinko::render

#pragma once
// What a performer's drop on a slot needs, asked for while its icon is still in hand, so the frame
// of the drop finds it made instead of waiting for it: a pose of a few hundred pixels costs
// several milliseconds to rasterise, and a drop in the frame of a loop boundary starts its sound
// at once, which waited for the clip's samples to be read.
#include <memory>

namespace vrinko {
class ObjectTemplate;
class World;
}  // namespace vrinko

namespace vrinko::game {

struct StageContext;

// Has the renderer rasterise, in the background ahead of other pictures asked for ahead, the
// look the performer comes on stage with (every sprite a fresh copy shows) and the poses of its
// loops (performer_poses.h), at the size each free slot of the stage would show them, kept while `keepWhile`
// lives (the performer keeps them itself once placed); and has its loops' samples read in the
// background (they stay in memory, as once it has been placed). The copy is looked at where
// nothing of it wakes, once for each scale the free slots place it at. Returns the number of
// pictures asked for (0 without a renderer or a free slot); asking again for pictures in hand
// only adds the keeper.
int prepareDrop(World& world, const StageContext& stage, const ObjectTemplate& performer,
                const std::weak_ptr<const void>& keepWhile);

}  // namespace vrinko::game

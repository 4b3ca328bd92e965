#pragma once
// Registers the animation asset loaders ("animclip", "animcontroller", "vectorclip") with the
// resources service; assets they name (clips, sprites) are loaded through the same service.
namespace vrinko {
class Resources;
}

namespace vrinko {
void registerAnimationLoaders(Resources& resources);
}  // namespace vrinko

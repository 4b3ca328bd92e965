#pragma once
// Small helpers the menu screens share: the selection haptic, the click sound, the master volume.
namespace vrinko {
class AudioPlayer;
class World;
}  // namespace vrinko

namespace vrinko::game::menu {

void selectionHaptic();
void playClick(AudioPlayer* player);
void setListenerVolume(World& world, float v);

}  // namespace vrinko::game::menu

#pragma once
// Escape on any screen with a recorder: closes the recorder's open popup by its own close or
// cancel button (the click the mouse would make). The questions about a finished recording
// (keep it, its name) are left alone: closing them would throw the recording away unasked.
namespace vrinko {
class World;
}

namespace vrinko::game {

// True when a popup of this world's recorder was open and has been closed.
bool CloseOpenRecorderPopup(World& world);

}  // namespace vrinko::game

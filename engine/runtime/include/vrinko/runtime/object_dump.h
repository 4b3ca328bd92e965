#pragma once
// The `dump` command's file: every object of the world in hierarchy order, with its path, its
// active state, its component types and where it is on screen.
//   {"frame": 12, "time": 0.2, "scene": "Stage",
//    "objects": [{"path": "Canvas/Tray", "activeSelf": true, "active": true,
//                 "components": ["RectTransform", "Image"], "rect": [x, y, w, h] | null}, ...]}
#include <string>

namespace vrinko {
class World;
}

namespace vrinko {

class SessionHost;

std::string dumpObjects(const World& world, SessionHost& host);

}  // namespace vrinko

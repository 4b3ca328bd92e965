#pragma once
// Installs the renderer, the input service, the event system and the haptics service into a
// world, with their frame systems (Phase::Input, Phase::PointerEvents, Phase::Render).
#include <string>

#include "vrinko/core/math.h"

namespace vrinko {
class World;
class Renderer;
}  // namespace vrinko

namespace vrinko::render {

struct RenderOptions {
  // true: a resizable window titled "Vrinko" (scaled down to fit the display when the display is
  // smaller); false: an offscreen software surface (no display needed).
  bool windowed = false;
  Vec2i size{1920, 1080};
  std::string title = "Vrinko";
  bool vsync = false;
  bool fullscreen = false;
};

// The installed Renderer, or nullptr (and a log line) when no renderer could be made; the input
// services are installed either way.
Renderer* install(World& world, const RenderOptions& options = {});

}  // namespace vrinko::render

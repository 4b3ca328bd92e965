/*
 * Builds a window or offscreen back end from the options, hands a renderer around it to the
 * engine's services, applies the option and environment settings, then adds a render-phase system
 * that draws through it.
 */
#include <cstdlib>

#include "render_backend.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/render/renderer.h"

namespace vrinko {

Renderer* Renderer::install(World& world, const RenderOptions& options) {
  std::string error;
  std::unique_ptr<RenderBackend> backend =
      options.windowed ? RenderBackend::createWindow(options.size, options.title, options.vsync, error,
                                                     options.placement ? &*options.placement : nullptr)
                       : RenderBackend::createOffscreen(options.size, error);
  // Nothing has been registered yet, so a failure leaves the world as it was.
  if (!backend) {
    Log::error("Cannot start the renderer: " + error);
    return nullptr;
  }
  auto renderer = std::make_shared<Renderer>(world, std::move(backend));
  // The returned pointer does not own the renderer: the local shared pointer ends with this call.
  Renderer* raw = renderer.get();
  world.engine().services().set<Renderer>(renderer);
  if (options.fullscreen) raw->setFullscreen(true);
  if (const char* blits = std::getenv("VRINKO_SDL_BLITS"); blits && std::string(blits) == "1") raw->setSdlBlits(true);
  if (const char* scaling = std::getenv("VRINKO_SDL_SCALING"); scaling && std::string(scaling) == "1")
    raw->setOwnScaling(false);
  if (const char* full = std::getenv("VRINKO_FULL_REDRAW"); full && std::string(full) == "1") raw->setPartialRedraw(false);
  // Text that is not a number gives 0, which the back end raises to 1 thread.
  if (const char* threads = std::getenv("VRINKO_DRAW_THREADS")) raw->setDrawThreads(std::atoi(threads));
  if (!options.rasterCacheDir.empty()) raw->setRasterCache(options.rasterCacheDir);
  Log::info("Drawing path: " + raw->drawPath());
  // Looked up on each run, so nothing is drawn when no renderer is registered.
  world.engine().addSystem(Phase::Render, [&world] {
    if (auto* r = world.services().get<Renderer>()) r->renderFrame();
  });
  return raw;
}

}  // namespace vrinko

#pragma once
// A world with an offscreen renderer of a small screen, and helpers that build interface and
// world objects in code.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "vrinko/core/world.h"
#include "vrinko/input/input.h"
#include "vrinko/render/camera.h"
#include "vrinko/render/renderer.h"
#include "vrinko/render/sprite.h"
#include "vrinko/services/haptics.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/event_system.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::testing {

class UiWorld : public ::testing::Test {
 protected:
  static constexpr int kW = 400, kH = 300;
  World world{std::make_unique<FixedStepTimeSource>(60.0)};
  Renderer* renderer = nullptr;
  Input* input = nullptr;

  void SetUp() override {
    Haptics::install(world);
    input = &Input::install(world);
    renderer = Renderer::install(world, RenderOptions{false, {kW, kH}});
    ASSERT_NE(renderer, nullptr);
    EventSystem::install(world);
  }

  // A canvas whose units are screen pixels (reference resolution = the screen).
  Object* makeCanvas(const char* name = "Canvas") {
    Object* o = world.createObject(name);
    auto* c = o->addComponent<Canvas>();
    c->referenceResolution = {kW, kH};
    return o;
  }
  // A centred-anchor rectangle at `pos` (canvas units from the parent's centre) of `size`.
  Object* makeRect(const char* name, Object* parent, Vec2 pos, Vec2 size) {
    Object* o = world.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  }
  Image* makeImage(const char* name, Object* parent, Vec2 pos, Vec2 size, Color color) {
    Object* o = makeRect(name, parent, pos, size);
    auto* img = o->addComponent<Image>();
    img->color = color;
    return img;
  }
  // An orthographic camera showing `orthoSize` units above and below its centre.
  Camera* makeCamera(float orthoSize, Color background = Color::black()) {
    Object* o = world.createObject("Main Camera");
    o->setTag("MainCamera");
    auto* cam = o->addComponent<Camera>();
    cam->orthographicSize = orthoSize;
    cam->backgroundColor = background;
    return cam;
  }

  // 0xAARRGGBB of the last frame.
  std::uint32_t pixel(const std::vector<std::uint32_t>& px, int x, int y) const {
    return px.at(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) & 0xFFFFFFu;
  }
  std::vector<std::uint32_t> frame() {
    world.step();
    return renderer->readPixels();
  }

 public:
  // A component the test put there (throws when it is missing, so the test fails loudly).
  template <class T>
  static T& the(const Object* o) {
    T* t = o ? o->getComponent<T>() : nullptr;
    if (!t) throw std::runtime_error("missing component");
    return *t;
  }
  static RectTransform& rectOf(const Object* o) { return the<RectTransform>(o); }

 protected:
  // Screen centre of a rectangle.
  Vec2 centreOf(Object* o) { return renderer->screenRectOf(*o).center(); }

  // A w x h SVG picture written as dir/name.svg with `body` inside, loaded as a sprite.
  static std::shared_ptr<Sprite> writeSvgSprite(const std::filesystem::path& dir, const char* name, const char* body,
                                                int w, int h, float pixelsPerUnit) {
    std::filesystem::create_directories(dir);
    const auto file = dir / (std::string(name) + ".svg");
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h << "'>" << body
                        << "</svg>";
    auto s = Sprite::load(file);
    if (!s) throw std::runtime_error("cannot load the test picture");
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
  }
};

}  // namespace vrinko::testing

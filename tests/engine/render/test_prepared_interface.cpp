// A hidden popup's pictures asked for ahead: they are rasterised in the background at the sizes
// the popup shows them at once opened (laid out as if shown), so the frame that opens it waits
// for none; they are kept while their keeper lives and dropped with it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/ui/ui_fixture.h"
#include "scratch_dir.h"
#include "vrinko/ui/layout.h"

namespace vrinko::testing {
namespace {

class PreparedInterfaceTest : public UiWorld {
 protected:
  std::filesystem::path dir = scratchDir("vrinko_prepared_ui");
  void TearDown() override {
    renderer->setRasterThreads(0);  // no worker reads the pictures' files once they are gone
    std::filesystem::remove_all(dir);
  }

  // A picture the rasteriser must make (round, so never taken for a flat colour).
  std::shared_ptr<Sprite> disc(const std::string& name) {
    return writeSvgSprite(dir, name.c_str(), "<circle cx='32' cy='32' r='30' fill='#e08030'/>", 64, 64, 100);
  }

  // A popup as the stage has one: a full-screen dim (hidden), a panel on it holding a title, a
  // row of buttons sized by a grid layout, and a button shown only in another mode (hidden).
  struct Popup {
    Object* root;
    Image* panel;
    Object* hiddenButton;
  };
  Popup makePopup(const std::string& name, Object* canvas) {
    Image* dim = makeImage(name.c_str(), canvas, {0, 0}, {kW, kH}, Color{0, 0, 0, 0.5f});
    Image* panel = makeImage("Panel", &dim->object(), {0, 0}, {240, 160}, Color::white());
    panel->sprite = disc(name + "_panel");
    Object* title = makeRect("Title", &panel->object(), {0, 50}, {200, 40});
    title->addComponent<Text>()->text = "Settings";
    Object* row = makeRect("Row", &panel->object(), {0, -20}, {200, 60});
    auto* grid = row->addComponent<GridLayoutGroup>();
    grid->cellSize = {44, 44};  // the buttons' sizes before layout (20 x 20) are not what is shown
    for (const char* b : {"A", "B"})
      makeImage(b, row, {0, 0}, {20, 20}, Color::white())->sprite = disc(name + "_button");
    Image* other = makeImage("OtherMode", &panel->object(), {0, 0}, {30, 30}, Color::white());
    other->sprite = disc(name + "_other");
    other->object().setActive(false);
    dim->object().setActive(false);
    return {&dim->object(), panel, &other->object()};
  }

  // Steps frames until `done`, for up to about five seconds.
  bool stepUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      world.step();
      if (done()) return true;
    }
    return false;
  }
};

TEST_F(PreparedInterfaceTest, APopupAskedForAheadOpensWithoutRasterising) {
  renderer->setRasterThreads(2);
  Object* canvas = makeCanvas();
  const Popup asked = makePopup("Asked", canvas);
  const Popup notAsked = makePopup("NotAsked", canvas);
  world.step();
  const int before = renderer->rasterisations();
  auto keeper = std::make_shared<int>(0);
  // The panel and the two buttons (one picture at the grid's size), and the title; not the
  // button hidden under the popup, nor the other popup.
  EXPECT_EQ(renderer->prepareInterface(*asked.root, keeper), 4);
  EXPECT_EQ(renderer->rasterisations(), before + 2);
  EXPECT_EQ(renderer->urgentRasterisations(), 0);
  EXPECT_FALSE(asked.root->activeSelf());  // asking shows nothing
  world.step();

  asked.root->setActive(true);
  const std::vector<std::uint32_t> shown = frame();
  EXPECT_EQ(renderer->urgentRasterisations(), 0);
  EXPECT_EQ(renderer->rasterisations(), before + 2);        // nothing new, at the sizes it is drawn at
  EXPECT_EQ(pixel(shown, kW / 2, kH / 2 - 20), 0xE08030u);  // the panel's disc is drawn

  // The same popup not asked for: its opening frame rasterises and waits.
  asked.root->setActive(false);
  notAsked.root->setActive(true);
  world.step();
  EXPECT_GT(renderer->urgentRasterisations(), 0);
}

TEST_F(PreparedInterfaceTest, PicturesAskedForAheadLiveAsLongAsTheirKeeper) {
  Object* canvas = makeCanvas();
  const Popup popup = makePopup("Popup", canvas);
  world.step();
  renderer->setDrawOnDemand(true);  // frames age the pictures without drawing them
  auto keeper = std::make_shared<int>(0);
  renderer->prepareInterface(*popup.root, keeper);
  const int made = renderer->rasterisations();
  // Far longer than an unused picture is kept: still there while the keeper lives.
  for (int i = 0; i < 400; ++i) world.step();
  renderer->prepareInterface(*popup.root, keeper);
  EXPECT_EQ(renderer->rasterisations(), made);
  // Once the keeper is gone they go as any unused picture does, and are made anew when asked.
  keeper.reset();
  for (int i = 0; i < 400; ++i) world.step();
  auto again = std::make_shared<int>(0);
  renderer->prepareInterface(*popup.root, again);
  EXPECT_EQ(renderer->rasterisations(), 2 * made);
}

}  // namespace
}  // namespace vrinko::testing

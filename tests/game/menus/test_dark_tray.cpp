// The tray in dark mode, as drawn on the shipped stage: each accent tints it visibly, and the
// black performer's icon stands out from the dark tray instead of melting into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "game/shipped_stage.h"
#include "game/stage/ui_manager.h"
#include "vrinko/core/object.h"

namespace vrinko::game {
namespace {

struct Pixel {
  int r, g, b;
};
Pixel at(const std::vector<std::uint32_t>& px, int width, Vec2 p) {
  const std::uint32_t v = px[static_cast<std::size_t>(static_cast<int>(p.y) * width + static_cast<int>(p.x))];
  return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>(v & 0xff)};
}
int luma(Pixel p) { return (p.r * 299 + p.g * 587 + p.b * 114) / 1000; }

class DarkTray : public ::testing::Test {
 protected:
  testing::ShippedStage stage{"vrinko_dark_tray"};
  UiManager* ui = nullptr;
  int width = 0;
  void SetUp() override {
    ASSERT_EQ(stage.open(), "");
    ASSERT_EQ(stage.run("wait 0.5\n"), "");
    ui = stage.world.findObjectOfType<UiManager>();
    ASSERT_NE(ui, nullptr);
    ui->ClickDarkMode_Off(true);  // the player turns dark mode on
    width = stage.renderer->screenSize().x;
  }
  std::vector<std::uint32_t> frame() {
    stage.world.step();
    return stage.renderer->readPixels();
  }
  Rect rectOf(const char* name) {
    const Object* o = stage.world.findObject(name);
    const std::optional<Rect> r = o ? stage.host->screenRect(*o) : std::nullopt;
    return r ? *r : Rect{};
  }
};

TEST_F(DarkTray, EveryAccentTintsTheDarkTrayVisibly) {
  const Rect tray = rectOf("Tray");
  ASSERT_GT(tray.width, 0);
  // Left of the icons, halfway down the tray.
  const Vec2 spot{tray.x + tray.width * 0.08f, tray.y + tray.height * 0.6f};
  ui->None();
  const Pixel plain = at(frame(), width, spot);
  struct Accent {
    const char* name;
    void (UiManager::*pick)();
  };
  const Accent accents[] = {{"Red", &UiManager::Red},
                            {"Yellow", &UiManager::Yellow},
                            {"Green", &UiManager::Green},
                            {"Blue", &UiManager::Blue},
                            {"Purple", &UiManager::Purple}};
  for (const Accent& a : accents) {
    SCOPED_TRACE(a.name);
    std::invoke(a.pick, ui);
    const Pixel tinted = at(frame(), width, spot);
    const int change =
        std::max({std::abs(tinted.r - plain.r), std::abs(tinted.g - plain.g), std::abs(tinted.b - plain.b)});
    EXPECT_GE(change, 24) << "the tray is " << tinted.r << "," << tinted.g << "," << tinted.b << " against " << plain.r
                          << "," << plain.g << "," << plain.b;
  }
}

TEST_F(DarkTray, TheBlackIconStandsOutFromTheDarkTray) {
  const Rect icon = rectOf("Icon_Black");
  const Rect tray = rectOf("Tray");
  ASSERT_GT(icon.width, 0);
  const std::vector<std::uint32_t> px = frame();
  const int trayLuma = luma(at(px, width, {tray.x + tray.width * 0.08f, tray.y + tray.height * 0.6f}));
  // The icon's picture is a disc (a little smaller than its square) filled with the dark
  // performer; what tells it from the dark tray is a light edge around that disc: the band from
  // just inside the square's inscribed circle to just beyond it.
  const Vec2 centre = icon.center();
  const float radius = std::min(icon.width, icon.height) / 2;
  int lighter = 0, all = 0;
  for (int y = static_cast<int>(icon.y - 4); y < static_cast<int>(icon.y + icon.height + 4); ++y)
    for (int x = static_cast<int>(icon.x - 4); x < static_cast<int>(icon.x + icon.width + 4); ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - centre.x, static_cast<float>(y) + 0.5f - centre.y);
      if (d < radius * 0.92f || d > radius * 1.02f) continue;
      ++all;
      if (luma(at(px, width, {static_cast<float>(x), static_cast<float>(y)})) >= trayLuma + 60) ++lighter;
    }
  ASSERT_GT(all, 0);
  EXPECT_GE(static_cast<double>(lighter) / all, 0.6) << lighter << " of " << all << " pixels of its edge";
}

}  // namespace
}  // namespace vrinko::game

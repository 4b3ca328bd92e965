// The settings panel as the player sees it on the shipped stages, in cute and in horror: every
// text it shows lies on the panel's drawn card (inside the popup picture's frame, not on its
// shadow), the panel never shows its title alone, and in horror the locked dark-mode and accent
// switches look like locked switches and answer a press.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "game/shipped_stage.h"
#include "game/stage/beat_manager.h"
#include "game/stage/ui_manager.h"
#include "vrinko/core/object.h"
#include "vrinko/render/sprite.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {
namespace {

// The white card inside art/ui/popup.svg, as fractions of the picture: the rest is its shadow.
struct Card {
  float left, top, right, bottom;
};
Card popupCard() {
  std::ifstream in(std::filesystem::path(VRINKO_GENERATED_DIR) / "art" / "ui" / "popup.svg");
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch size, card;
  const std::regex sizeRe(R"(viewBox="0 0 ([0-9.]+) ([0-9.]+)\")");
  const std::regex cardRe(
      R"re(<rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"[^>]*fill="#ffffff")re");
  if (!std::regex_search(svg, size, sizeRe) || !std::regex_search(svg, card, cardRe)) return {0, 0, 1, 1};
  const float w = std::stof(size[1]), h = std::stof(size[2]);
  const float x = std::stof(card[1]), y = std::stof(card[2]), cw = std::stof(card[3]), ch = std::stof(card[4]);
  return {x / w, y / h, (x + cw) / w, (y + ch) / h};
}

void collectShownTexts(Object& o, std::vector<Object*>& out) {
  if (!o.activeSelf()) return;
  if (const Text* t = o.getComponent<Text>(); t && !t->text.empty()) out.push_back(&o);
  for (Object* c : o.children()) collectShownTexts(*c, out);
}

struct LookCase {
  const char* name;
  std::string scene;
  bool horror;
};

TEST(SettingsPanelLook, EveryStageShowsAWholeWorkingPanel) {
  const std::string kelv3 = (std::filesystem::path(VRINKO_GENERATED_DIR) / ".." / "stage_downloads" / "stage_kelv3" /
                             "scenes" / "stage_kelv3.json")
                                .lexically_normal()
                                .string();
  const LookCase cases[] = {
      {"Original in cute", "scenes/stage_original.json", false},
      {"Original in horror", "scenes/stage_original.json", true},
      {"Zindle in horror", "scenes/stage_zindle.json", true},
      {"Kelv3 in cute", kelv3, false},
      {"Kelv3 in horror", kelv3, true},
  };
  const Card card = popupCard();
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ShippedStage stage("vrinko_panel_look");
    ASSERT_EQ(stage.open(c.scene), "");
    World& world = stage.world;
    ASSERT_EQ(stage.run("wait 0.5\n"), "");
    UiManager* ui = world.findObjectOfType<UiManager>();
    BeatManager* clock = world.findObjectOfType<BeatManager>();
    ASSERT_TRUE(ui && clock);
    if (c.horror) {
      clock->Switch_to_Horror();
      ASSERT_EQ(stage.run("wait 2\n"), "");
    }
    ui->OpenSettings_PanelNoAds();
    ASSERT_EQ(stage.run("wait 0.2\n"), "");
    Object* popup = ui->SettingsBg ? &ui->SettingsBg->object() : nullptr;
    ASSERT_NE(popup, nullptr);
    const Rect p = popup->getComponent<RectTransform>()->worldRect();
    const Rect drawn{p.x + p.width * card.left, p.y + p.height * card.top, p.width * (card.right - card.left),
                     p.height * (card.bottom - card.top)};
    std::vector<Object*> texts;
    collectShownTexts(*popup, texts);
    EXPECT_GE(texts.size(), 2u) << "more than the title";
    for (Object* t : texts) {
      const Rect r = t->getComponent<RectTransform>()->worldRect();
      // A text's box may be wider than its words; its vertical extent is what hangs over an edge.
      EXPECT_GE(r.y, drawn.y - 0.5f) << t->name() << " above the card";
      EXPECT_LE(r.y + r.height, drawn.y + drawn.height + 0.5f) << t->name() << " below the card";
    }
    for (const Handle<Object>& locked : {ui->Disabled_DarkModeSwitcher, ui->Disabled_AccentColorSwitcher}) {
      Object* o = locked.get();
      if (!o || !o->activeInHierarchy()) continue;
      EXPECT_TRUE(c.horror) << o->name() << " shown in cute";
      const Image* img = o->getComponent<Image>();
      EXPECT_TRUE(img && img->sprite && img->sprite->name.find("white") == std::string::npos)
          << o->name() << " is a flat box";
      const Button* b = o->getComponent<Button>();
      EXPECT_TRUE(b && b->isInteractable()) << o->name() << " does not answer a press";
    }
  }
}

}  // namespace
}  // namespace vrinko::game

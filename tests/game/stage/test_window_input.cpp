// The game in a window with its real event pump (SDL's dummy video driver; under Xvfb the X11
// one, see tests/CMakeLists.txt) and input put into SDL's queue as a device would: fingers of a
// touch screen with no mouse events besides, and SDL's virtual joystick, which SDL treats as a
// real controller.
//
// Fingers: one drags an icon onto a slot and taps the singer; two drag two icons at once and each
// places its own performer on its own slot; a third that comes down meanwhile places nothing.
//
// Controller: on the
// stage the D-pad and A place a performer, X mutes it, Y its only-me, the left shoulder sends it
// away, Start opens the settings and B closes them, Back the controls card, the right shoulder
// records; on the main menu the D-pad and A open "Where to?" and B closes it. The controller is
// pulled out and plugged in again in the middle, and it goes on playing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "game/game_setup.h"
#include "game/recording/recorder_manager.h"
#include "game/recording/rekko.h"
#include "game/stage/keyboard_play.h"
#include "game/stage/stage_context.h"
#include "game/stage/ui_manager.h"
#include "game/stage/vocel.h"
#include "runtime/src/engine_host.h"
#include "scratch_dir.h"
#include "vrinko/core/world.h"
#include "vrinko/render/camera.h"

namespace vrinko::game::test {
namespace {

namespace fs = std::filesystem;

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Under Xvfb the same test runs on the X11 driver (VRINKO_TEST_VIDEODRIVER=x11).
    const char* driver = std::getenv("VRINKO_TEST_VIDEODRIVER");
    ::setenv("SDL_VIDEODRIVER", driver && *driver ? driver : "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_ = vrinko::testing::scratchDir("vrinko_pad");
    fs::remove_all(dir_);
    EngineSetup s;
    s.headless = false;  // a window, with its event pump
    s.width = 1280;
    s.height = 720;
    s.dataDir = (dir_ / "data").string();
    std::string error;
    host_ = EngineHost::install(world, s, error);
    if (!host_) GTEST_SKIP() << "no window here: " << error;
    installGame(world);
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) GTEST_SKIP() << "no controller subsystem here";
    // The dummy window never has the keyboard focus; SDL would drop the pad's events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  }
  void TearDown() override {
    if (pad_) unplug();
    if (host_) host_->shutdown();
    host_.reset();
    fs::remove_all(dir_);
  }
  void plugIn() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    d.name = "Virtual pad";
    index_ = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(index_, 0) << SDL_GetError();
    frames(2);  // the game opens it
    pad_ = SDL_JoystickOpen(index_);
    ASSERT_TRUE(pad_) << SDL_GetError();
    frames(2);
  }
  void unplug() {
    SDL_JoystickClose(pad_);
    pad_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      host_->pollWindow();
      world.step();
    }
  }
  void press(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(pad_, b, 1);
    frames(2);
    SDL_JoystickSetVirtualButton(pad_, b, 0);
    frames(2);
  }
  // A finger event as the touch screen's driver puts it in SDL's queue (no mouse emulation).
  void finger(Uint32 type, SDL_FingerID id, Vec2 at) {
    const Vec2i px = currentScreenSize();
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = at.x / static_cast<float>(px.x);
    e.tfinger.y = at.y / static_cast<float>(px.y);
    e.tfinger.pressure = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  Vec2 centre(const Object& o) {
    const auto r = host_->screenRect(o);
    EXPECT_TRUE(r) << o.name();
    return r ? r->center() : Vec2{};
  }
  void load(const std::string& scene) {
    ASSERT_EQ(host_->loadScene(scene), "");
    frames(3);
  }

  World world{std::make_unique<FixedStepTimeSource>(60.0)};
  std::unique_ptr<EngineHost> host_;
  fs::path dir_;
  SDL_Joystick* pad_ = nullptr;
  int index_ = -1;
};

TEST_F(WindowInputTest, TheStageAndTheMenuPlayFromAController) {
  load("scenes/stage_original.json");
  auto* keys = world.findObjectOfType<KeyboardPlay>();
  auto* ui = world.findObjectOfType<UiManager>();
  ASSERT_TRUE(keys && ui);
  std::vector<Vocel*> slots = world.findObjectsOfType<Vocel>();
  ASSERT_FALSE(slots.empty());
  plugIn();

  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(keys->iconIndex, 1) << "D-pad right chose the next icon";
  press(SDL_CONTROLLER_BUTTON_A);
  press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(slots[0]->ImOccupied) << "A took the icon and A placed it";
  frames(120);
  press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(keys->row, KeyboardPlay::Row::Stage);
  press(SDL_CONTROLLER_BUTTON_X);
  EXPECT_TRUE(slots[0]->OverlayShown()) << "X mutes through the overlay's own button";

  // Pulled out and plugged in again while playing: the game goes on with it.
  unplug();
  plugIn();
  press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(slots[0]->OverlayShown()) << "B closed the overlay, after a new plug-in";
  press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  frames(10);
  RecorderManager* recorder = Rekko::shared(world).Instance->recorder.get();
  ASSERT_TRUE(recorder);
  EXPECT_TRUE(recorder->isRecording) << "the right shoulder pressed the record button";
  ASSERT_TRUE(ui->SettingsPanel.get() && !ui->SettingsPanel.get()->activeInHierarchy());
  press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(ui->SettingsPanel.get()->activeInHierarchy()) << "Start opened the settings";
  press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(ui->SettingsPanel.get()->activeInHierarchy()) << "B closed them";
  press(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_TRUE(keys->ControlsCardShown()) << "Back shows the controls card";
  press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(keys->ControlsCardShown());
  press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  frames(60);
  EXPECT_FALSE(slots[0]->ImOccupied) << "the left shoulder sent the performer away";

  load("0");
  Object* second = world.findObject("SecondMenu");
  ASSERT_TRUE(second);
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the frame on the menu's first button
  press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(second->activeInHierarchy()) << "A on Play opened \"Where to?\"";
  press(SDL_CONTROLLER_BUTTON_B);
  frames(30);
  EXPECT_FALSE(second->activeInHierarchy()) << "B closed it";
}

TEST_F(WindowInputTest, FingersThroughTheWindowPlaceEachTheirOwnPerformer) {
  load("scenes/stage_original.json");
  std::vector<Vocel*> slots = world.findObjectsOfType<Vocel>();
  ASSERT_GE(slots.size(), 5u);
  const Vec2 a = centre(*world.findObject("Icon_Orange")), b = centre(*world.findObject("Icon_Blue"));
  const Vec2 c = centre(*world.findObject("Icon_Green"));
  const Vec2 to1 = centre(slots[1]->object()), to4 = centre(slots[4]->object()), to2 = centre(slots[2]->object());
  finger(SDL_FINGERDOWN, 11, a);
  frames(1);
  finger(SDL_FINGERDOWN, 12, b);
  frames(1);
  for (int i = 1; i <= 6; ++i) {
    const float t = static_cast<float>(i) / 6.0f;
    finger(SDL_FINGERMOTION, 11, a + (to1 - a) * t);
    finger(SDL_FINGERMOTION, 12, b + (to4 - b) * t);
    frames(1);
  }
  finger(SDL_FINGERDOWN, 13, c);  // a third finger while two drag
  frames(1);
  finger(SDL_FINGERMOTION, 13, to2);
  frames(1);
  finger(SDL_FINGERUP, 11, to1);
  finger(SDL_FINGERUP, 12, to4);
  finger(SDL_FINGERUP, 13, to2);
  frames(6);
  EXPECT_TRUE(slots[1]->ImOccupied) << "the first finger's performer";
  EXPECT_TRUE(slots[4]->ImOccupied) << "the second finger's performer";
  EXPECT_FALSE(slots[2]->ImOccupied) << "the third finger placed nothing";
  EXPECT_EQ(StageContext::of(world).ActiveCount, 2);

  frames(90);
  finger(SDL_FINGERDOWN, 14, to4);
  frames(1);
  finger(SDL_FINGERUP, 14, to4);
  frames(3);
  EXPECT_TRUE(slots[4]->OverlayShown()) << "a finger's tap on a singer opens its overlay";
}

}  // namespace
}  // namespace vrinko::game::test

// The window's event pump: keys and a game controller's buttons become the game's keys, text
// and pointer input reach the game in drawable pixels, F11 and Alt+Enter switch full screen
// without reaching the game. Events are pushed into SDL's queue as the system would put them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "vrinko/platform/window.h"

namespace vrinko {
namespace {

class EventPump : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // the same on a machine with a display
    std::string error;
    ASSERT_TRUE(startPlatform(true, error)) << error;
    window = Window::open({800, 600}, "pump", error);
    ASSERT_TRUE(window) << error;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  std::vector<RawInput> pump(SDL_Event e) {
    e.key.windowID = window->id();
    EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    std::vector<RawInput> got;
    window->pollEvents({1600, 1200}, [&](RawInput r) { got.push_back(r); });
    return got;
  }
  static SDL_Event keyDown(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    return e;
  }
  static SDL_Event button(Uint8 b) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = b;
    return e;
  }
  std::unique_ptr<Window> window;
};

TEST_F(EventPump, KeysAndControllerButtonsBecomeTheGamesKeys) {
  struct Case {
    const char* what;
    SDL_Event event;
    Key key;
  };
  const Case cases[] = {
      {"Escape", keyDown(SDLK_ESCAPE), Key::Escape},
      {"Return", keyDown(SDLK_RETURN), Key::Return},
      {"keypad Enter", keyDown(SDLK_KP_ENTER), Key::Return},
      {"Tab", keyDown(SDLK_TAB), Key::Tab},
      {"Shift+Tab", keyDown(SDLK_TAB, KMOD_LSHIFT), Key::BackTab},
      {"r", keyDown(SDLK_r), Key::R},
      {"Shift and /", keyDown(SDLK_SLASH, KMOD_LSHIFT), Key::Question},
      {"m", keyDown(SDLK_m), Key::M},
      {"D-pad up", button(SDL_CONTROLLER_BUTTON_DPAD_UP), Key::Up},
      {"D-pad right", button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Key::Right},
      {"A", button(SDL_CONTROLLER_BUTTON_A), Key::Return},
      {"B", button(SDL_CONTROLLER_BUTTON_B), Key::Escape},
      {"X", button(SDL_CONTROLLER_BUTTON_X), Key::M},
      {"Y", button(SDL_CONTROLLER_BUTTON_Y), Key::O},
      {"left shoulder", button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), Key::Delete},
      {"right shoulder", button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), Key::R},
      {"Start", button(SDL_CONTROLLER_BUTTON_START), Key::S},
      {"Back", button(SDL_CONTROLLER_BUTTON_BACK), Key::F1},
  };
  for (const Case& c : cases) {
    const auto got = pump(c.event);
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0].kind, RawInput::Kind::KeyDown) << c.what;
    EXPECT_EQ(got[0].key, c.key) << c.what;
  }
  // Keys and buttons the game does not use reach it as nothing.
  for (const SDL_Event& e : {keyDown(SDLK_SLASH), keyDown(SDLK_q), button(SDL_CONTROLLER_BUTTON_RIGHTSTICK)})
    EXPECT_TRUE(pump(e).empty());
}

TEST_F(EventPump, PointerPositionsArriveInDrawablePixels) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 50;
  const Vec2i win = window->size();
  const auto got = pump(e);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, RawInput::Kind::MouseDown);
  EXPECT_FLOAT_EQ(got[0].position.x, 100.0f * 1600 / win.x);
  EXPECT_FLOAT_EQ(got[0].position.y, 50.0f * 1200 / win.y);
  e.button.button = SDL_BUTTON_RIGHT;
  EXPECT_TRUE(pump(e).empty()) << "only the primary button is the pointer";
}

TEST_F(EventPump, F11AndAltEnterSwitchFullScreenWithoutReachingTheGame) {
  const bool before = window->fullscreen();
  EXPECT_TRUE(pump(keyDown(SDLK_F11)).empty());
  EXPECT_NE(window->fullscreen(), before);
  EXPECT_TRUE(pump(keyDown(SDLK_RETURN, KMOD_LALT)).empty());
  EXPECT_EQ(window->fullscreen(), before);
}

// A controller the game sees as a real one: SDL's virtual joystick, plugged in, its buttons
// pressed, pulled out and plugged in again while the window runs.
class VirtualController : public EventPump {
 protected:
  int attach() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    d.name = "Virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
  }
  std::vector<RawInput> poll() {
    std::vector<RawInput> got;
    window->pollEvents({1600, 1200}, [&](RawInput r) { got.push_back(r); });
    return got;
  }
  // Presses and releases a button of the pad as a player would, over two polls.
  std::vector<RawInput> press(SDL_Joystick* pad, SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(pad, b, 1);
    std::vector<RawInput> got = poll();
    SDL_JoystickSetVirtualButton(pad, b, 0);
    for (const RawInput& r : poll()) got.push_back(r);
    return got;
  }
};

TEST_F(VirtualController, ItsButtonsBecomeTheGamesKeysAndItMayBePluggedInAndOut) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) GTEST_SKIP() << "no controller subsystem here";
  // The dummy window never has the keyboard focus, and SDL drops a controller's events while no
  // window of the game has it (as it should for a player at another window).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  for (int round = 0; round < 2; ++round) {  // plugged in, out, and in again while playing
    const int index = attach();
    ASSERT_GE(index, 0);
    poll();                                       // the game learns of the controller and opens it
    SDL_Joystick* pad = SDL_JoystickOpen(index);  // the test's own hand on the virtual device
    ASSERT_TRUE(pad) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
    EXPECT_TRUE(SDL_GameControllerFromInstanceID(id)) << "the game opened the controller";
    poll();
    ASSERT_TRUE(SDL_IsGameController(index)) << "seen as a game controller";
    struct Case {
      SDL_GameControllerButton button;
      Key key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
        {SDL_CONTROLLER_BUTTON_A, Key::Return},
        {SDL_CONTROLLER_BUTTON_B, Key::Escape},
        {SDL_CONTROLLER_BUTTON_X, Key::M},
        {SDL_CONTROLLER_BUTTON_Y, Key::O},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::Delete},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::R},
        {SDL_CONTROLLER_BUTTON_START, Key::S},
        {SDL_CONTROLLER_BUTTON_BACK, Key::F1},
    };
    for (const Case& c : cases) {
      const auto got = press(pad, c.button);
      ASSERT_EQ(got.size(), 1u) << "round " << round << ", button " << SDL_GameControllerGetStringForButton(c.button)
                                << ": one key for a press and its release";
      EXPECT_EQ(got[0].kind, RawInput::Kind::KeyDown);
      EXPECT_EQ(got[0].key, c.key) << SDL_GameControllerGetStringForButton(c.button);
    }
    EXPECT_TRUE(press(pad, SDL_CONTROLLER_BUTTON_GUIDE).empty()) << "a button the game does not use is nothing";
    SDL_JoystickClose(pad);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    EXPECT_TRUE(poll().empty()) << "pulling it out sends the game no key";
    EXPECT_FALSE(SDL_GameControllerFromInstanceID(id)) << "the game let go of the controller that went away";
    EXPECT_EQ(SDL_NumJoysticks(), 0);
  }
}

}  // namespace
}  // namespace vrinko

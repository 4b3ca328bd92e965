// The stage theme: the stored "DarkMode" and "Accent", the colour sets, forced colours, the
// horror interface, the settings panel and the slot overlay made from "Canvas_Follow".
#include <gtest/gtest.h>

#include "scratch_dir.h"
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/stage/beat_manager.h"
#include "game/stage/stage_context.h"
#include "game/stage/ui_manager.h"
#include "game/stage/vocel.h"
#include "game/stage/world_position.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/core/object.h"
#include "vrinko/core/template.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/render/camera.h"
#include "vrinko/render/sprite.h"
#include "vrinko/scene/resources.h"
#include "vrinko/services/haptics.h"
#include "vrinko/store/key_value_store.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game::testing {
namespace {

// The target of a handle the test itself set up (throws, failing the test, if it is gone).
template <class T>
T& live(const Handle<T>& h) {
  T* t = h.get();
  // A plain throw because gtest's fatal assertions need a function returning void, and this one
  // has to return a reference.
  if (!t) throw std::logic_error("a scene object of the test is gone");
  return *t;
}

// Expected twice in the ordinary schemes: for titles in light mode and for the settings background
// in dark mode.
constexpr Color kGreyBlack{26 / 255.0f, 26 / 255.0f, 26 / 255.0f, 1};
// Differs from every colour the tests expect the theme to paint, so a camera that returns to it
// was really restored and not merely repainted.
constexpr Color kCameraStart{0.2f, 0.3f, 0.4f, 1};

// Compares channel by channel with a small tolerance, because tints such as 48/255 are rounded
// floats. The checks are non-fatal, so one wrong colour reports all its bad channels, each
// labelled with `what`.
void expectColor(const Color& got, const Color& want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 1e-6) << what;
  EXPECT_NEAR(got.g, want.g, 1e-6) << what;
  EXPECT_NEAR(got.b, want.b, 1e-6) << what;
  EXPECT_NEAR(got.a, want.a, 1e-6) << what;
}

// Gives each test a world with a fixed 60 Hz clock, offline audio, a store backed by a real file
// and a haptics service that records what it plays. SetUp builds no scene: a test first writes
// earlier settings with storeBefore if it needs them, then calls buildStage, and only then may use
// ui_, clock_ and camera_, which are null until that call.
class ThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
    AudioOptions o;
    o.output = AudioOptions::Output::Offline;
    audio_ = &AudioEngine::install(*world_, o);
    dir_ = vrinko::testing::scratchDir("vrinko_theme");
    // Must come before the store opens its file, or settings left by an aborted run would be read
    // as the player's own.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Ownership moves into a shared pointer because both the world's services and the fixture hold
    // the store: the theme writes through one, storeBefore through the other.
    store_ = std::shared_ptr<KeyValueStore>(KeyValueStore::openFile(storePath()).release());
    world_->engine().services().set<KeyValueStore>(store_);
    haptics_ = std::make_shared<Haptics>();
    world_->engine().services().set<Haptics>(haptics_);
  }
  void TearDown() override {
    // The world goes before the fixture's own store reference, and the directory is deleted last,
    // once the fixture has let go of the file in it.
    world_.reset();
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

  Object* object(const std::string& name, Object* parent = nullptr, bool active = true) {
    Object* o = world_->createObject(name, parent);
    o->setActive(active);
    return o;
  }
  Image* image(const std::string& name, Object* parent) { return object(name, parent)->addComponent<Image>(); }

  // A stage's theme objects in scene order: camera, theme, clock, slot row. `configure` runs on
  // the theme and the clock before anything wakes up.
  void buildStage(Mods mods = Mods::Original, int slots = 0,
                  const std::function<void(UiManager&)>& configure = nullptr) {
    // Opens the batch that endConstruction closes. The handles assigned in between have to be in
    // place by then, since the theme reads them as soon as it wakes.
    world_->engine().beginConstruction();
    Object* cam = object("Main Camera");
    cam->setTag("MainCamera");
    camera_ = cam->addComponent<Camera>();
    // Has to be set before the step at the end, which records the camera's colour as the default
    // to return to after horror.
    camera_->backgroundColor = kCameraStart;

    Object* canvas = object("Canvas");
    // The theme is created before the clock on purpose: the slot overlay appears only in this
    // order, and NoOverlayWhenTheThemeComesAfterTheClock builds the reverse.
    Object* themeObj = object("UiManager");
    ui_ = themeObj->addComponent<UiManager>();
    Object* clockObj = object("BeatManager");
    clock_ = clockObj->addComponent<BeatManager>();
    clock_->mods = mods;
    ui_->beatManager = clock_;
    Object* row = object("PositionParent");
    // The slots are children of PositionParent. With the default of 0 the row exists but is empty.
    for (int i = 0; i < slots; ++i) object("Vocel" + std::to_string(i), row)->addComponent<Vocel>();

    ui_->SettingsPanel = object("SettingsPanel", canvas, false);
    ui_->DarkMode_On = object("DarkMode_On", canvas);
    ui_->DarkMode_Off = object("DarkMode_Off", canvas);
    ui_->SettingsBg = image("SettingsBg", canvas);
    ui_->SettingsTitles = {object("Title", canvas)->addComponent<Text>()};
    // Order matters: the first element is the one whose colour the accents copy when accents are
    // disabled.
    ui_->BackgroundElements = {image("Tray", canvas), image("TopBar", canvas)};
    // Tests address these by index: 0 is the dark-mode panel, 1 the accent panel.
    ui_->colorSwitchPanels = {object("DarkModePanel", canvas), object("AccentPanel", canvas)};
    ui_->AccentElemets = {image("AccentA", canvas), image("AccentB", canvas)};
    ui_->BlackImage = image("BlackImage", canvas);
    // Kept in the fixture so that the horror test can check by pointer that this very sprite is
    // put back.
    blackDefault_ = Sprite::solid(Color::black(), {16, 16}, "black_default");
    ui_->BlackSpriteDefault = blackDefault_;
    // NoneBtn is the only accent face that starts active, which matches a store without an accent.
    // The cycle test relies on this starting state.
    ui_->NoneBtn = object("NoneBtn", canvas);
    ui_->RedBtn = object("RedBtn", canvas, false);
    ui_->YellowBtn = object("YellowBtn", canvas, false);
    ui_->GreenBtn = object("GreenBtn", canvas, false);
    ui_->BlueBtn = object("BlueBtn", canvas, false);
    ui_->PurpleBtn = object("PurpleBtn", canvas, false);
    ui_->CuteMode_Button = object("CuteMode_Button", canvas, false);
    ui_->CuteMode_Text = object("CuteMode_Text", canvas, false);
    ui_->Disabled_DarkModeSwitcher = object("Disabled_DarkModeSwitcher", canvas, false);
    ui_->Disabled_AccentColorSwitcher = object("Disabled_AccentColorSwitcher", canvas, false);
    // An unusual value, so that it can be recognised when it turns up as the overlay's vertical
    // offset.
    ui_->positionCanvasFollow = 1.75f;
    // Runs after the defaults above, so a test can override any of them, and still before the
    // theme wakes.
    if (configure) configure(*ui_);
    world_->engine().endConstruction();
    world_->step();  // start: the camera colour is recorded
  }

  // An unset or expired handle counts as not shown. Only the object's own flag is read, so an
  // inactive parent makes no difference.
  static bool shown(const Handle<Object>& o) { return o && live(o).activeSelf(); }
  // Reads the first accent element only; StoredSettings checks the second one as well.
  Color accent() const { return live(ui_->AccentElemets[0]).color; }
  std::string storePath() const { return (dir_ / KeyValueStore::kFileName).string(); }
  // What a later run would read: the file on disk, not the store's memory.
  int stored(const char* key) const {
    auto reopened = KeyValueStore::openFile(storePath());
    // -1 stands for a key that is not in the file, so a test expecting 0 also proves that the
    // value was written.
    return reopened->getInt(key, -1);
  }
  // Settings left by an earlier run.
  void storeBefore(int darkMode, int accent) {
    // Call this before buildStage, because the theme applies the stored values while the stage
    // opens. The save matters too: stored() reads the file and would miss values held only in
    // memory.
    store_->setInt("DarkMode", darkMode);
    store_->setInt("Accent", accent);
    store_->save();
  }

  std::unique_ptr<World> world_;
  AudioEngine* audio_ = nullptr;
  std::filesystem::path dir_;
  std::shared_ptr<KeyValueStore> store_;
  std::shared_ptr<Haptics> haptics_;
  std::shared_ptr<Sprite> blackDefault_;
  // These three belong to the world. Each buildStage call points them at the newest stage.
  Camera* camera_ = nullptr;
  UiManager* ui_ = nullptr;
  BeatManager* clock_ = nullptr;
};

// The store starts empty, so both keys would read -1 if opening the stage did not write its
// defaults.
TEST_F(ThemeTest, FirstLaunchStoresLightModeAndNoAccent) {
  buildStage();
  EXPECT_EQ(stored("DarkMode"), 0);
  EXPECT_EQ(stored("Accent"), 0);
  EXPECT_TRUE(shown(ui_->DarkMode_Off));
  EXPECT_FALSE(shown(ui_->DarkMode_On));
  expectColor(live(ui_->BackgroundElements[1]).color, Color::white(), "background elements");
  expectColor(live(ui_->SettingsTitles[0]).color, kGreyBlack, "titles");
  expectColor(live(ui_->SettingsBg).color, Color::white(), "settings background");
  expectColor(accent(), Color::clear(), "accent: fully transparent");
  // The baseline for the settings panel test, where opening the panel brings this to 0 and closing
  // it returns it to 1.
  EXPECT_EQ(audio_->listenerVolume(), 1.0f);
}

// The first two numbers are what an earlier run left in the store. The last one is what the file
// holds after the stage opens, and it differs from `accent` only when the stored accent is
// unknown.
struct StoredCase {
  const char* name;
  int darkMode;
  int accent;
  Color expectedAccent;
  int expectedStoredAccent;
};

class StoredSettings : public ThemeTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSettings, AreReappliedWhenTheStageOpens) {
  const auto& c = GetParam();
  storeBefore(c.darkMode, c.accent);
  buildStage();
  expectColor(accent(), c.expectedAccent, "accent tint");
  expectColor(live(ui_->AccentElemets[1]).color, c.expectedAccent, "every accent element");
  EXPECT_EQ(stored("Accent"), c.expectedStoredAccent);
  EXPECT_EQ(stored("DarkMode"), c.darkMode);
  // The on face shows exactly when 1 is stored; any other value must leave it hidden.
  EXPECT_EQ(shown(ui_->DarkMode_On), c.darkMode == 1);
  expectColor(live(ui_->BackgroundElements[0]).color, c.darkMode == 1 ? Color::black() : Color::white(), "background");
  expectColor(live(ui_->SettingsBg).color, c.darkMode == 1 ? kGreyBlack : Color::white(), "settings background");
}

// The hue comes from the accent number and the alpha from the mode: accent 1 is red at 48/255
// (about 0.19) in dark mode and at 85/255 (about 0.33) in light mode. Accent 9 matches no colour,
// so the tint is fully transparent and 0 replaces the 9 in the file.
INSTANTIATE_TEST_SUITE_P(Theme, StoredSettings,
                         ::testing::Values(StoredCase{"DarkRed", 1, 1, {1, 0, 0, 48 / 255.0f}, 1},
                                           StoredCase{"LightRed", 0, 1, {1, 0, 0, 85 / 255.0f}, 1},
                                           StoredCase{"LightBlueIsCyan", 0, 4, {0, 1, 1, 85 / 255.0f}, 4},
                                           StoredCase{"DarkPurple", 1, 5, {1, 0, 1, 48 / 255.0f}, 5},
                                           StoredCase{"UnknownAccentIsNone", 0, 9, Color::clear(), 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ThemeTest, AccentCycleHidesOnlyThePreviousFace) {
  buildStage();
  // Each colour method shows its own face and hides the one before it in the cycle, so Red hides
  // None and Yellow hides Red.
  ui_->Red();
  EXPECT_FALSE(shown(ui_->NoneBtn));
  EXPECT_TRUE(shown(ui_->RedBtn));
  EXPECT_EQ(stored("Accent"), 1) << "saved at once";
  ui_->Yellow();
  EXPECT_FALSE(shown(ui_->RedBtn));
  EXPECT_TRUE(shown(ui_->YellowBtn));
  expectColor(accent(), {1, 1, 0, 85 / 255.0f}, "yellow");
  // Jumping out of order leaves the yellow face alone: only Purple's predecessor is hidden.
  ui_->Purple();
  EXPECT_TRUE(shown(ui_->YellowBtn));
  EXPECT_TRUE(shown(ui_->PurpleBtn));
  // None follows Purple, which closes the cycle.
  ui_->None();
  EXPECT_FALSE(shown(ui_->PurpleBtn));
  EXPECT_TRUE(shown(ui_->NoneBtn));
  EXPECT_EQ(stored("Accent"), 0);
}

TEST_F(ThemeTest, DarkModeButtonsStoreTheChoiceAndRetint) {
  storeBefore(0, 3);
  buildStage();
  // The method is named after the face that is pressed, not after the result: pressing the off
  // face turns dark mode on, and pressing the on face turns it off.
  ui_->ClickDarkMode_Off(true);
  EXPECT_EQ(stored("DarkMode"), 1);
  EXPECT_TRUE(shown(ui_->DarkMode_On));
  EXPECT_FALSE(shown(ui_->DarkMode_Off));
  // The accent stays green (3) and only its alpha changes, from 85/255 to 48/255 and back again
  // after the second press.
  expectColor(accent(), {0, 1, 0, 48 / 255.0f}, "green in dark mode");
  expectColor(live(ui_->SettingsTitles[0]).color, Color::white(), "titles");
  ui_->ClickDarkMode_On();
  EXPECT_EQ(stored("DarkMode"), 0);
  expectColor(accent(), {0, 1, 0, 85 / 255.0f}, "green in light mode");
  // One haptic for each of the two presses; opening the stage played none.
  ASSERT_EQ(haptics_->played().size(), 2u);
  EXPECT_EQ(haptics_->played()[0], HapticPattern::Selection);
}

TEST_F(ThemeTest, HorrorShowsTheDarkSchemeButKeepsTheStoredOne) {
  storeBefore(0, 1);
  buildStage();
  StageContext::of(*world_).Horrormode = true;  // the clock flips the flag first
  ui_->HorrorMode_UI(true);
  // Horror changes only what is on screen. Were the dark scheme stored, the player would find dark
  // mode on after leaving horror.
  EXPECT_EQ(stored("DarkMode"), 0);
  expectColor(live(ui_->BackgroundElements[0]).color, Color::black(), "dark scheme on screen");
  EXPECT_FALSE(shown(ui_->DarkMode_On));
  EXPECT_FALSE(shown(ui_->DarkMode_Off));
  EXPECT_TRUE(shown(ui_->CuteMode_Button));
  EXPECT_TRUE(shown(ui_->Disabled_AccentColorSwitcher));
  expectColor(accent(), {1, 0, 0, 85 / 255.0f}, "accent alpha follows the stored light mode");
  // The element is hidden although its tint is still kept up to date, so it needs only to be
  // activated again when horror ends.
  EXPECT_FALSE(live(ui_->AccentElemets[0]).object().activeSelf());
  expectColor(camera_->backgroundColor, Color::black(), "camera");
  ASSERT_FALSE(haptics_->played().empty());
  EXPECT_EQ(haptics_->played()[0], HapticPattern::Warning);

  // Clearing the sprite and opening the panel makes the checks below meaningful: leaving horror
  // has to restore the one and close the other.
  live(ui_->BlackImage).sprite = nullptr;
  live(ui_->SettingsPanel).setActive(true);
  StageContext::of(*world_).Horrormode = false;
  ui_->HorrorMode_UI(false);
  expectColor(live(ui_->BackgroundElements[0]).color, Color::white(), "stored light scheme back");
  EXPECT_TRUE(shown(ui_->DarkMode_Off));
  EXPECT_FALSE(shown(ui_->CuteMode_Button));
  EXPECT_FALSE(shown(ui_->SettingsPanel));
  EXPECT_TRUE(live(ui_->AccentElemets[0]).object().activeSelf());
  EXPECT_EQ(live(ui_->BlackImage).sprite, blackDefault_);
  // The default recorded in the first step, not a scheme colour.
  expectColor(camera_->backgroundColor, kCameraStart, "camera default");
}

TEST_F(ThemeTest, AccentsStayVisibleInHorrorWhenTheStageAsks) {
  // Same steps as the previous test with one flag changed; without it the accent elements are
  // deactivated in horror.
  buildStage(Mods::Original, 0, [](UiManager& u) { u.uiColors.enableAccentsOnHorror = true; });
  StageContext::of(*world_).Horrormode = true;
  ui_->HorrorMode_UI(true);
  EXPECT_TRUE(live(ui_->AccentElemets[0]).object().activeSelf());
}

TEST_F(ThemeTest, Kelv3StageShowsNoAccentAndHidesTheSwitchPanels) {
  // Dark mode and green are stored, so an ordinary stage would show a black background and a green
  // tint. This one shows its own grey, 13/255 or about 0.05, and a transparent accent.
  storeBefore(1, 3);
  buildStage(Mods::Kelv3);
  EXPECT_EQ(stored("Accent"), 3) << "the player's accent is kept for the other stages";
  expectColor(accent(), Color::clear(), "no accent");
  expectColor(live(ui_->BackgroundElements[0]).color, {13 / 255.0f, 13 / 255.0f, 13 / 255.0f, 1}, "Kelv3 grey");
  EXPECT_FALSE(shown(ui_->colorSwitchPanels[0]));
  EXPECT_FALSE(shown(ui_->colorSwitchPanels[1]));
}

// Whatever a stage does with its own colours, the next stage still shows what the player chose.
TEST_F(ThemeTest, AStagesOwnColoursNeverOverwriteThePlayersChoice) {
  struct OwnColours {
    const char* name;
    Mods mods;
    std::function<void(UiManager&)> configure;
  };
  const OwnColours stages[] = {
      {"Kelv3", Mods::Kelv3, nullptr},
      {"forced colours", Mods::Zindle,
       [](UiManager& u) {
         u.uiColors.forceColors = true;
         u.uiColors.cuteColor = {0.9f, 0.8f, 0.1f, 1};
         u.uiColors.horrorColor = {0.3f, 0.0f, 0.1f, 1};
       }},
      {"accents disabled", Mods::Original, [](UiManager& u) { u.uiColors.disableAccents = true; }},
  };
  for (const OwnColours& st : stages) {
    SCOPED_TRACE(st.name);
    // Written again for each stage, because all passes share one world and one store and a wrong
    // write in one pass must not leak into the next.
    storeBefore(1, 4);
    buildStage(st.mods, 0, st.configure);
    // Going into horror and out again retints the stage twice more, so a stray write on either
    // path is caught too.
    StageContext::of(*world_).Horrormode = true;
    ui_->HorrorMode_UI(true);
    StageContext::of(*world_).Horrormode = false;
    ui_->HorrorMode_UI(false);
    EXPECT_EQ(stored("Accent"), 4);
    EXPECT_EQ(stored("DarkMode"), 1);
    // The old theme has to go before the next one is built. After this line ui_ must not be used
    // until buildStage assigns it again.
    world_->destroy(&ui_->object());
    world_->step();
    buildStage(Mods::Original);  // the next stage the player opens
    expectColor(accent(), {0, 1, 1, 48 / 255.0f}, "the chosen blue, in dark mode");
  }
}

// With forced colours, alwaysDarkMode makes a difference to the titles in cute: grey-black without
// it, white with it. In horror they are white in both cases.
struct ForcedCase {
  const char* name;
  bool alwaysDarkMode;
  Color expectedTitles;
};

class ForcedColours : public ThemeTest, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedColours, ReplaceTheUsersChoiceWithoutStoringIt) {
  const auto& c = GetParam();
  const Color cute{0.9f, 0.8f, 0.1f, 1}, horror{0.3f, 0.0f, 0.1f, 1};
  storeBefore(0, 2);
  // Capturing locals by reference is fine here, because buildStage calls the function before it
  // returns and does not keep it.
  buildStage(Mods::Zindle, 0, [&](UiManager& u) {
    u.uiColors.forceColors = true;
    u.uiColors.alwaysDarkMode = c.alwaysDarkMode;
    u.uiColors.cuteColor = cute;
    u.uiColors.horrorColor = horror;
  });
  EXPECT_EQ(stored("Accent"), 2);
  expectColor(camera_->backgroundColor, cute, "camera in cute");
  // The recorded default is the forced colour and not kCameraStart, which is why the camera
  // returns to cute at the end of the test.
  expectColor(ui_->_colorCameraDefault, cute, "recorded default");
  expectColor(accent(), cute, "accent");
  expectColor(live(ui_->BackgroundElements[0]).color, cute, "background");
  expectColor(live(ui_->SettingsTitles[0]).color, c.expectedTitles, "titles");
  EXPECT_FALSE(shown(ui_->colorSwitchPanels[0]));

  StageContext::of(*world_).Horrormode = true;
  ui_->HorrorMode_UI(true);
  // The interface takes the stage's horror colour, while the camera behind it goes black.
  expectColor(live(ui_->BackgroundElements[0]).color, horror, "background in horror");
  expectColor(live(ui_->SettingsTitles[0]).color, Color::white(), "titles in horror");
  expectColor(camera_->backgroundColor, Color::black(), "camera ends black in horror");
  EXPECT_EQ(stored("Accent"), 2);

  StageContext::of(*world_).Horrormode = false;
  ui_->HorrorMode_UI(false);
  expectColor(camera_->backgroundColor, cute, "camera back to cute");
}

INSTANTIATE_TEST_SUITE_P(Theme, ForcedColours,
                         ::testing::Values(ForcedCase{"LightText", false, kGreyBlack},
                                           ForcedCase{"AlwaysDark", true, Color::white()}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ThemeTest, DisabledAccentsCopyTheFirstBackgroundColour) {
  storeBefore(1, 1);
  buildStage(Mods::Original, 0, [](UiManager& u) { u.uiColors.disableAccents = true; });
  // Dark mode is stored, so the first background element is black and the accents turn opaque
  // black, not the stored red. In light mode the same rule would give white.
  expectColor(accent(), Color::black(), "accent = first background element");
  EXPECT_TRUE(shown(ui_->colorSwitchPanels[0]));
  // Only the accent panel is hidden; dark mode can still be switched on such a stage.
  EXPECT_FALSE(shown(ui_->colorSwitchPanels[1]));
  EXPECT_EQ(stored("Accent"), 1);
}

TEST_F(ThemeTest, SettingsPanelSilencesTheStageWhileOpen) {
  buildStage();
  ui_->OpenSettings_Panel();
  EXPECT_TRUE(shown(ui_->SettingsPanel));
  EXPECT_EQ(audio_->listenerVolume(), 0.0f);
  ui_->CloseSettings_Panel();
  EXPECT_FALSE(shown(ui_->SettingsPanel));
  EXPECT_EQ(audio_->listenerVolume(), 1.0f);
  // Opening and closing give one haptic each.
  EXPECT_EQ(haptics_->played().size(), 2u);
}

TEST_F(ThemeTest, SlotOverlayIsMadeFromCanvasFollowWhenTheClockFindsItsSlots) {
  // The template has to be registered before buildStage, since the overlay is made while the stage
  // is being built.
  auto& res = Resources::install(*world_);
  res.registerTemplate("Canvas_Follow", std::make_shared<CodeTemplate>("Canvas_Follow", [](World& w, Object* parent) {
    Object* root = w.createObject("Canvas_Follow", parent);
    w.createObject("Follow", root)->addComponent<WorldPosition>();
    return root;
  }));
  buildStage(Mods::Original, 3);
  Object* overlay = world_->findPath("Canvas_Follow");
  ASSERT_NE(overlay, nullptr) << "created at the scene root";
  auto* wp = overlay->getComponentInChildren<WorldPosition>(true);
  ASSERT_NE(wp, nullptr);
  // One entry for each of the three slots under PositionParent.
  EXPECT_EQ(wp->buttonsVocel.size(), 3u);
  // The value buildStage put in positionCanvasFollow.
  EXPECT_FLOAT_EQ(wp->offset.y, 1.75f);
}

TEST_F(ThemeTest, NoOverlayWhenTheThemeComesAfterTheClock) {
  auto& res = Resources::install(*world_);
  int built = 0;
  // Counting calls to the template proves that no overlay was ever built, which a search of the
  // scene afterwards could not.
  res.registerTemplate("Canvas_Follow", std::make_shared<CodeTemplate>("Canvas_Follow", [&built](World& w, Object* parent) {
    ++built;
    return w.createObject("Canvas_Follow", parent);
  }));
  world_->engine().beginConstruction();
  // Built by hand because buildStage always creates the theme first; here the clock precedes it.
  auto* clock = world_->createObject("BeatManager")->addComponent<BeatManager>();
  world_->createObject("PositionParent");
  auto* ui = world_->createObject("UiManager")->addComponent<UiManager>();
  ui->beatManager = clock;
  world_->engine().endConstruction();
  EXPECT_EQ(built, 0);
}

}  // namespace
}  // namespace vrinko::game::testing

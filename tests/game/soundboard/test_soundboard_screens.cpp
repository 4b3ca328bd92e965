// The soundboard screens as the game ships them: both boards built from the default-sound
// table in grid order, the selection screen kept and leading to the library's third back
// button, and leaving a board during a recording (asked first, then the main menu).
#include "catalogue/navigation_world.h"
#include "game/menus/my_beats_manager.h"
#include "game/menus/soundboards_selection_manager.h"
#include "game/recording/buttor_recorder.h"
#include "game/recording/recorder_manager.h"
#include "game/recording/rekko.h"
#include "game/soundboard/defaut_sound_asset.h"
#include "game/soundboard/music_slot.h"
#include "game/soundboard/popup_manager.h"
#include "game/soundboard/soundboard_context.h"
#include "game/soundboard/soundboard_manager.h"
#include "game/soundboard/use_defaut_sound.h"
#include "vrinko/anim/animator.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

class SoundboardScreens : public NavigationTest {
 protected:
  std::vector<MusicSlot*> buttons() {
    std::vector<MusicSlot*> out;
    for (Object* root : world.activeScene().roots)
      for (MusicSlot* m : root->getComponentsInChildren<MusicSlot>(true)) out.push_back(m);
    return out;
  }
  static std::string identityOf(const MusicSlot* m) {
    const auto* use = m->object().getComponent<UseDefautSound>();
    for (const auto& [value, name] : EnumNames<SoundNameType>::values)
      if (use && value == use->soundName) return name;
    return "";
  }
};

struct BoardCase {
  const char* scene;
  bool dark;
};

// Each board: 20 buttons, 5 to a row, their grid index their place among their siblings, the
// loops of their identity from the table (the dark board's dark pair, sounding in vector-clip
// mode), their idle pictures shown, every one in the entrance wave, and no two alike.
TEST_F(SoundboardScreens, BothBoardsAreBuiltFromTheDefaultSoundTable) {
  for (const BoardCase c : {BoardCase{"scenes/soundboard_cute.json", false}, BoardCase{"scenes/soundboard_dark.json", true}}) {
    SCOPED_TRACE(c.scene);
    load(c.scene);
    steps(2);
    SoundboardManager* board = SoundboardContext::of(world).instance.get();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->loopName, c.dark ? LoopName::Loop_Horror : LoopName::Loop);
    const auto all = buttons();
    ASSERT_EQ(all.size(), 20u);
    ASSERT_EQ(board->AllButtons.size(), 20u);
    std::set<std::string> identities;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const MusicSlot* m = all[i];
      const std::string id = identityOf(m);
      SCOPED_TRACE(id);
      identities.insert(id);
      EXPECT_EQ(m->MyPos, static_cast<int>(i));
      EXPECT_EQ(m->swfMod, c.dark);
      EXPECT_EQ(m->soundboardManager.get(), board);
      ASSERT_TRUE(m->Sound1 && m->Sound2);
      EXPECT_EQ(m->Sound1->name(), id + (c.dark ? "_soundDark1" : "_soundCut1"));
      EXPECT_EQ(m->Sound2->name(), id + (c.dark ? "_soundDark2" : "_soundCut2"));
      EXPECT_EQ(m->audioSources.size(), 2u);
      EXPECT_EQ(m->Icon->sprite, m->ActiveIcon);
      EXPECT_NE(m->ActiveIcon, m->DisabledIcon);
      EXPECT_EQ(board->AllButtons[i].get(), m->animator.get());
    }
    EXPECT_EQ(identities.size(), 20u);
  }
}

// The very first popup a board opens points its arrow at its button, on the bottom row's outer
// columns too: the arrow, never shown before, keeps the place the popup gave it.
TEST_F(SoundboardScreens, TheFirstPopupPointsAtItsButton) {
  for (int pos : {19, 15, 4}) {
    SCOPED_TRACE("button " + std::to_string(pos));
    load("scenes/soundboard_cute.json");
    steps(2);
    const auto all = buttons();
    ASSERT_EQ(all.size(), 20u);
    MusicSlot* m = all[static_cast<std::size_t>(pos)];
    m->ClickMe();
    seconds(2.5);
    ASSERT_TRUE(m->ImBeingPlayed);
    m->ClickMe();
    seconds(0.5);  // past its "Appear"
    PopupManager* popup = m->soundboardManager->object().getComponent<PopupManager>();
    ASSERT_TRUE(popup && popup->IsShown());
    const Object* arrow = pos >= 15 ? popup->ArrowDown.get() : popup->ArrowUp.get();
    ASSERT_TRUE(arrow && arrow->activeInHierarchy());
    const Rect a = arrow->getComponent<RectTransform>()->worldRect();
    const Rect b = m->object().getComponent<RectTransform>()->worldRect();
    EXPECT_NEAR(a.x + a.width / 2, b.x + b.width / 2, 2.0) << "the arrow stands over its button";
  }
}

// On the selection screen each board is one card: its picture and its name plate are the card,
// so a press anywhere on it, the plate included, lands on the card's button.
TEST_F(SoundboardScreens, TheNamePlateIsPartOfItsCard) {
  load("4");
  steps(3);
  for (const char* card : {"Cute", "Dark", "Night"}) {
    SCOPED_TRACE(card);
    Object* root = nullptr;
    for (Object* r : world.rootsInOrder())
      if (Transform* t = r->transform().find(std::string("Canvas/Boards/") + card)) root = &t->object();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->getComponent<Button>(), nullptr);
    Transform* plate = root->transform().find("Label");
    ASSERT_NE(plate, nullptr);
    const Rect c = root->getComponent<RectTransform>()->worldRect();
    const Rect p = plate->object().getComponent<RectTransform>()->worldRect();
    EXPECT_GE(p.x, c.x - 0.5f);
    EXPECT_GE(p.y, c.y - 0.5f);
    EXPECT_LE(p.x + p.width, c.x + c.width + 0.5f);
    EXPECT_LE(p.y + p.height, c.y + c.height + 0.5f) << "the plate lies inside the card that opens the board";
  }
}

// From the selection screen the library shows its third back button, which leads back to the
// same kept selection screen.
TEST_F(SoundboardScreens, TheLibraryOpenedFromTheSelectionLeadsBackToIt) {
  load("4");
  steps(2);
  SoundboardsSelectionManager* selection = SoundboardsSelectionManager::shared(world).Instant.get();
  ASSERT_NE(selection, nullptr);
  selection->MyBeats();
  ASSERT_TRUE(until([&] { return MyBeatsManager::shared(world).Instant.get() && loaderIdle(); }));
  EXPECT_FALSE(selection->object().activeSelf()) << "hidden once the library is there";
  MyBeatsManager* library = MyBeatsManager::shared(world).Instant.get();
  ASSERT_EQ(library->_buttonBackTo.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(library->_buttonBackTo[i]->activeSelf(), i == 2) << "back button " << i;

  library->GOSoundBoard();
  ASSERT_TRUE(until([&] { return scene().buildIndex == RemoteLoadScene::kBackdrop && loaderIdle(); }));
  EXPECT_EQ(SoundboardsSelectionManager::shared(world).Instant.get(), selection) << "the kept screen, not a second one";
  EXPECT_TRUE(selection->object().activeSelf());
}

// A board from the catalogue: while it cannot be fetched the selection stays up and says why
// (hiding it would leave an empty backdrop); fetched, the screen hides once the board is there,
// and back on the selection the board no longer wears its download tag.
TEST_F(SoundboardScreens, ADownloadedBoardHidesTheSelectionOnlyOnceItIsThere) {
  const std::string night = "scenes/soundboard_night.json";
  load("4");
  steps(2);
  SoundboardsSelectionManager* selection = SoundboardsSelectionManager::shared(world).Instant.get();
  ASSERT_NE(selection, nullptr);
  ASSERT_EQ(selection->downloadTags.size(), 1u);
  EXPECT_TRUE(selection->downloadTags[0]->activeSelf());

  selection->LoadSoundboard(night);  // the test catalogue has no such board yet
  ASSERT_TRUE(until([&] { return loaderIdle() && RemoteLoadScene::lastLoad(world).scenePath == night; }));
  EXPECT_FALSE(RemoteLoadScene::lastLoad(world).succeeded);
  EXPECT_TRUE(selection->object().activeSelf());
  EXPECT_TRUE(selection->_messagePanel->activeSelf());
  EXPECT_NE(selection->_message->text.find("could not be downloaded"), std::string::npos) << selection->_message->text;

  shipStage("soundboard_night");
  selection->LoadSoundboard(night);
  ASSERT_TRUE(until([&] { return scene().name == "soundboard_night" && loaderIdle(); }));
  EXPECT_FALSE(selection->object().activeSelf());
  EXPECT_FALSE(selection->_messagePanel->activeSelf());

  RemoteLoadScene::LoadSelectSoundBoard(world);
  ASSERT_TRUE(until([&] { return scene().buildIndex == RemoteLoadScene::kBackdrop && loaderIdle(); }));
  EXPECT_TRUE(selection->object().activeSelf());
  EXPECT_FALSE(selection->downloadTags[0]->activeSelf()) << "cached now";
}

// Leaving a board while a recording runs asks first and stays; confirming drops the recording
// and lands on the main menu. The record button there follows the board's count. Without a
// recording the back button leads to the selection.
TEST_F(SoundboardScreens, LeavingDuringARecordingAsksAndLandsOnTheMainMenu) {
  load("scenes/soundboard_cute.json");
  steps(2);
  SoundboardManager* board = SoundboardContext::of(world).instance.get();
  ASSERT_NE(board, nullptr);
  ButtorRecorder* recordButton = nullptr;
  for (Object* root : world.activeScene().roots)
    if (auto* b = root->getComponentInChildren<ButtorRecorder>(true)) recordButton = b;
  ASSERT_NE(recordButton, nullptr);
  EXPECT_FALSE(recordButton->_button->interactable) << "nothing to record on an empty board";
  buttons()[0]->ClickMe();
  EXPECT_TRUE(recordButton->_button->interactable) << "the record button hears the board's count";
  seconds(1.5);
  RecorderManager* recorder = Rekko::shared(world).Instance->recorder.get();
  ASSERT_NE(recorder, nullptr);
  recorder->Record();
  seconds(1);
  ASSERT_TRUE(Rekko::shared(world).Instance->audioListenerActive);

  board->ModsSelection();
  seconds(1);
  EXPECT_TRUE(recorder->StopRecord_Popup->activeSelf()) << "asked first";
  EXPECT_EQ(scene().name, "soundboard_cute") << "still on the board";
  recorder->_StopRecorderAndExit->onClick.invoke();
  ASSERT_TRUE(until([&] { return scene().buildIndex == RemoteLoadScene::kMainMenu && loaderIdle(); }));
  EXPECT_FALSE(Rekko::shared(world).Instance->audioListenerActive);

  load("scenes/soundboard_dark.json");
  steps(2);
  SoundboardContext::of(world).instance->ModsSelection();
  ASSERT_TRUE(until([&] { return scene().buildIndex == RemoteLoadScene::kSoundboardSelection && loaderIdle(); }));
}

}  // namespace
}  // namespace vrinko::game::test

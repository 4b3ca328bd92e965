// The saved-beats library over the recording controller's list ("List_Records" and the WAV files
// in the data folder, read by RecorderManager): rows and their texts, the placeholder, new recordings while the screen is
// hidden, one shared player, deleting the playing row, the cancellable confirmation and the back
// button of whoever opened the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "catalogue/navigation_world.h"
#include "game/menus/my_beats_element.h"
#include "game/recording/audio_clip_info.h"
#include "game/recording/recorder_manager.h"
#include "game/recording/rekko.h"
#include "silent_wav.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/net/url_opener.h"
#include "vrinko/services/share_sheet.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

using vrinko::testing::writeSilentWav;

bool shown(const Handle<Object>& o) { return o && o->activeSelf(); }

class LibraryTest : public NavigationTest {
 protected:
  struct Saved {
    std::string name;
    int indexType;
    double seconds;  // < 0: no file
  };
  void saveList(const std::vector<Saved>& beats) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& b : beats) {
      list.push_back({{"name", b.name}, {"indexType", b.indexType}});
      if (b.seconds >= 0) writeSilentWav(dataDir() / (b.name + ".wav"), b.seconds);
    }
    store().setString("List_Records", nlohmann::json{{"allRecordClipInfo", list}}.dump());
    store().save();
  }
  MyBeatsManager& openLibrary(int opener = 0) {
    load("0");
    MyBeatsManager::backToSceneIndex(world) = opener;
    RemoteLoadScene::LoadMyBeats(world);
    EXPECT_TRUE(until([&] { return scene().buildIndex == 2 && loaderIdle(); }));
    steps(2);
    return *MyBeatsManager::shared(world).Instant.get();
  }
  RecorderManager& recorder() { return *Rekko::shared(world).Instance->recorder.get(); }
  std::vector<std::string> storedNames() {
    std::vector<std::string> out;
    const auto list = nlohmann::json::parse(store().getString("List_Records"));
    for (const auto& e : list["allRecordClipInfo"]) out.push_back(e["name"]);
    return out;
  }
};

TEST(MyBeatsLength, WholeSecondsAsMinutesAndSeconds) {
  const std::pair<double, const char*> cases[] = {{95.7, "01min 35s"}, {59.6, "00min 59s"}, {60.0, "01min 00s"},
                                                  {0.0, "00min 00s"},  {9.99, "00min 09s"}, {3600.0, "60min 00s"},
                                                  {-1.0, "00min 00s"}};
  for (const auto& [s, text] : cases) EXPECT_EQ(MyBeatsElement::FormatLength(s), text) << s;
}

// Rows in list order with name, length and the icon of their stage; a recording whose file is
// gone still has a row, of length zero, and its load error is logged.
TEST_F(LibraryTest, RowsShowTheRecordingsOfTheList) {
  saveList({{"First beat", 0, 95.7}, {"Short one", 2, 59.6}, {"Lost file", 1, -1}});
  Log::beginCapture();
  MyBeatsManager& lib = openLibrary();
  const auto lines = Log::endCapture();
  ASSERT_EQ(lib.rows().size(), 3u);
  const char* names[] = {"First beat", "Short one", "Lost file"};
  const char* lengths[] = {"01min 35s", "00min 59s", "00min 00s"};
  for (int i = 0; i < 3; ++i) {
    MyBeatsElement& row = *lib.rows()[static_cast<std::size_t>(i)].get();
    EXPECT_EQ(row._recordingName->text, names[i]);
    EXPECT_EQ(row._recordingTime->text, lengths[i]);
    EXPECT_FALSE(row.IsPlaying());
    EXPECT_FLOAT_EQ(row.ProgressPlaying(), 0);
  }
  EXPECT_EQ(lib.rows()[1]->_recordingImage->sprite, lib._iconsBeatsFullModsDict.at(2).sprite);
  EXPECT_FALSE(shown(lib._noBeatsObj));
  bool logged = false;
  for (const auto& l : lines) logged |= l.level == LogLevel::Error && l.text.rfind("Error downloading audio: ", 0) == 0;
  EXPECT_TRUE(logged);
}

// An empty list shows the placeholder; a recording saved later (the recorder's OnCreatNewClipInfo)
// adds its row and hides the placeholder, also while the library is hidden.
TEST_F(LibraryTest, NewRecordingsArriveWhileTheScreenIsHidden) {
  MyBeatsManager& lib = openLibrary();
  EXPECT_TRUE(lib.rows().empty());
  EXPECT_TRUE(shown(lib._noBeatsObj));
  lib.GOMenu();
  ASSERT_TRUE(until([&] { return scene().buildIndex == 0 && loaderIdle(); }));
  EXPECT_FALSE(lib.object().activeSelf());
  // What the recorder does when a recording is saved: the entry joins its list and the one
  // listener hears of it.
  AudioClipInfo fresh;
  fresh.name = "Fresh";
  fresh.timer = 3.0f;
  recorder().allRecordClips.allRecordClipInfo.push_back(fresh);
  RecorderManager::shared(world).OnCreatNewClipInfo.invoke(fresh);
  ASSERT_EQ(lib.rows().size(), 1u);
  EXPECT_EQ(lib.rows()[0]->_recordingTime->text, "00min 03s");
  EXPECT_FALSE(shown(lib._noBeatsObj));
}

// The icon takes its table entry's height in the row and keeps its place along it: the row's
// layout puts it at the row's start, beside the name, never over the name.
TEST_F(LibraryTest, TheIconKeepsItsPlaceInTheRow) {
  saveList({{"Placed", 0, 1.0}});
  MyBeatsManager& lib = openLibrary();
  lib._iconsBeatsFullModsDict[0].yPos = 7;
  lib.AddNewRecord(lib.rows()[0]->AudioClipInfo());
  steps(1);
  ASSERT_EQ(lib.rows().size(), 2u);
  for (const auto& row : lib.rows()) {
    const RectTransform* icon = row->_recordingImage->object().getComponent<RectTransform>();
    const RectTransform* name = row->_recordingName->object().getComponent<RectTransform>();
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_FLOAT_EQ(icon->anchoredPosition.x, 270) << "where the row's template puts it";
    EXPECT_LT(icon->worldRect().x + icon->worldRect().width, name->worldRect().x + 1) << "left of the name";
  }
  EXPECT_FLOAT_EQ(lib.rows()[1]->_recordingImage->transform().localPosition().y, 7);
}

// One row plays at a time: B's play stops A (play symbol, empty bar); the bar follows the
// player; a second press pauses and a third goes on from there.
TEST_F(LibraryTest, OneSharedPlayerForEveryRow) {
  saveList({{"A", 0, 4.0}, {"B", 0, 2.0}});
  MyBeatsManager& lib = openLibrary();
  ASSERT_EQ(lib.rows().size(), 2u);
  MyBeatsElement& a = *lib.rows()[0].get();
  MyBeatsElement& b = *lib.rows()[1].get();
  AudioPlayer& player = *lib._audioSource.get();
  a._playButton->onClick.invoke();
  seconds(1.0);
  EXPECT_TRUE(a.IsPlaying());
  EXPECT_TRUE(shown(a._pauseObj));
  EXPECT_NEAR(a.ProgressPlaying(), 0.25, 0.03);
  b._playButton->onClick.invoke();
  steps(1);
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_TRUE(shown(a._playObj));
  EXPECT_FLOAT_EQ(a.ProgressPlaying(), 0);
  EXPECT_TRUE(b.IsPlaying());
  EXPECT_EQ(player.clip, b.AudioClip());
  EXPECT_EQ(lib.currentRow(), &b);
  seconds(0.5);
  b._playButton->onClick.invoke();
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_TRUE(player.isPaused());
  const float paused = b.ProgressPlaying();
  seconds(0.5);
  EXPECT_FLOAT_EQ(b.ProgressPlaying(), paused) << "the bar holds while paused";
  b._playButton->onClick.invoke();
  seconds(0.5);
  EXPECT_TRUE(b.IsPlaying());
  EXPECT_NEAR(b.ProgressPlaying(), paused + 0.25, 0.04) << "it went on from where it stopped";
}

struct PlayAgainCase {
  const char* what;
  double playFor;   // seconds before the press that pauses (the clip lasts 1 s)
  double expectAt;  // where the clip stands half a second after the press that plays again
};

// Pausing and playing again: a row paused mid-way goes on from there; a row whose recording has
// played to its end starts it again from the beginning, instead of resuming a finished sound.
TEST_F(LibraryTest, PlayingAgainAfterAPauseOrAfterTheEnd) {
  const PlayAgainCase cases[] = {
      {"paused mid-way", 0.4, 0.9},
      {"played to its end", 1.6, 0.5},
  };
  saveList({{"One second", 0, 1.0}});
  MyBeatsManager& lib = openLibrary();
  ASSERT_EQ(lib.rows().size(), 1u);
  MyBeatsElement& row = *lib.rows()[0].get();
  AudioPlayer& player = *lib._audioSource.get();
  for (const PlayAgainCase& c : cases) {
    SCOPED_TRACE(c.what);
    player.stop();
    row.IsPlaying(false);
    row._playButton->onClick.invoke();
    seconds(c.playFor);
    EXPECT_TRUE(row.IsPlaying()) << "nothing watches the end: the pause symbol stays";
    row._playButton->onClick.invoke();
    EXPECT_FALSE(row.IsPlaying());
    seconds(0.2);
    row._playButton->onClick.invoke();
    EXPECT_TRUE(row.IsPlaying());
    seconds(0.5);
    EXPECT_TRUE(player.isPlaying()) << "the recording sounds again";
    EXPECT_NEAR(player.time(), c.expectAt, 0.05);
  }
}

// Deleting asks first; "keep it" changes nothing. Confirming on the row that plays stops the
// sound, removes the row, the stored entry and the file, and the placeholder shows when the
// last row is gone.
TEST_F(LibraryTest, DeletingThePlayingRowStopsItFirst) {
  saveList({{"Keep", 1, 1.0}, {"Gone", 0, 3.0}});
  MyBeatsManager& lib = openLibrary();
  MyBeatsElement* gone = lib.rows()[1].get();
  AudioPlayer& player = *lib._audioSource.get();
  gone->_playButton->onClick.invoke();
  seconds(0.3);
  ASSERT_TRUE(player.isPlaying());

  gone->_detetButton->onClick.invoke();
  EXPECT_TRUE(shown(lib._detetPopup));
  lib._deletCancel->onClick.invoke();
  EXPECT_FALSE(shown(lib._detetPopup));
  EXPECT_EQ(lib.rowToDelete(), nullptr);
  lib.ForceDeletRecord();  // nothing waits: nothing happens
  EXPECT_EQ(lib.rows().size(), 2u);
  EXPECT_TRUE(player.isPlaying());

  gone->_detetButton->onClick.invoke();
  lib._deletConfirm->onClick.invoke();
  EXPECT_FALSE(player.isPlaying()) << "the sound stops before the row goes";
  EXPECT_FALSE(shown(lib._detetPopup));
  steps(1);
  ASSERT_EQ(lib.rows().size(), 1u);
  EXPECT_EQ(lib.rows()[0]->_recordingName->text, "Keep");
  EXPECT_EQ(lib.currentRow(), nullptr);
  EXPECT_FALSE(fs::exists(dataDir() / "Gone.wav"));
  EXPECT_TRUE(fs::exists(dataDir() / "Keep.wav"));
  EXPECT_EQ(storedNames(), std::vector<std::string>{"Keep"});
  EXPECT_FALSE(shown(lib._noBeatsObj));

  lib.rows()[0]->_detetButton->onClick.invoke();
  lib.ForceDeletRecord();
  EXPECT_TRUE(lib.rows().empty());
  EXPECT_TRUE(shown(lib._noBeatsObj));
}

// A sheet that takes nothing.
class RefusingSheet final : public ShareSheet {
 public:
  int asked = 0;
  bool share(const ShareRequest&) override {
    ++asked;
    return false;
  }
};

// Every share from a row says on the library what it did: the desktop copies the file's path and
// opens its folder; a sheet that refuses, no sheet at all and a file that is gone each say why
// nothing was shared. The note goes by itself.
TEST_F(LibraryTest, ASharedBeatSaysWhatItDid) {
  const std::string name = "Beat \xF0\x9F\x94\xA5";  // the player typed an emoji
  saveList({{name, 0, 2.0}});
  MyBeatsManager& lib = openLibrary();
  ASSERT_EQ(lib.rows().size(), 1u);
  MyBeatsElement& row = *lib.rows()[0].get();
  Object* note = world.findPath("MyBeats/Canvas/ShareNote");
  ASSERT_NE(note, nullptr) << "the library has a place for the message";
  Object* messageObj = world.findPath("MyBeats/Canvas/ShareNote/Message");
  ASSERT_NE(messageObj, nullptr);
  Text* message = messageObj->getComponent<Text>();
  ASSERT_NE(message, nullptr);
  EXPECT_FALSE(note->activeSelf()) << "nothing is said before a share";

  std::string clipboard;
  auto opener = std::make_shared<FakeUrlOpener>();
  world.engine().services().set<ShareSheet>(std::make_shared<DesktopShareSheet>(
      [&clipboard](const std::string& t) {
        clipboard = t;
        return true;
      },
      [opener](const std::string& url) { return opener->open(url); }));
  row._shareButton->onClick.invoke();
  EXPECT_EQ(clipboard, (dataDir() / (name + ".wav")).string());
  EXPECT_TRUE(note->activeSelf());
  EXPECT_EQ(message->text, "Copied the path of " + name + " and opened its folder");
  EXPECT_TRUE(until([&] { return !note->activeSelf(); }, 10)) << "the note goes by itself";

  auto refusing = std::make_shared<RefusingSheet>();
  world.engine().services().set<ShareSheet>(refusing);
  row._shareButton->onClick.invoke();
  EXPECT_EQ(refusing->asked, 1);
  EXPECT_TRUE(note->activeSelf());
  EXPECT_EQ(message->text, "Could not share " + name);

  world.engine().services().reset<ShareSheet>();
  row._shareButton->onClick.invoke();
  EXPECT_EQ(message->text, "Sharing is not available here");

  world.engine().services().set<ShareSheet>(refusing);
  fs::remove(dataDir() / (name + ".wav"));
  row._shareButton->onClick.invoke();
  EXPECT_EQ(refusing->asked, 1) << "a missing file is not handed to the sheet";
  EXPECT_EQ(message->text, "Cannot share " + name + ": its file is missing");
}

// The saved popup's share says what it did too, in place of the popup's own words.
TEST_F(LibraryTest, TheSavedPopupsShareSaysWhatItDid) {
  saveList({{"Just saved", 0, 2.0}});
  openLibrary();
  Object* bodyObj = world.findPath("Rekko/BeatSaved_Popup/Panel/Body");
  ASSERT_NE(bodyObj, nullptr);
  Text* body = bodyObj->getComponent<Text>();
  ASSERT_NE(body, nullptr);
  const std::string before = body->text;
  RecorderManager& rm = recorder();
  rm._lastAudioClip = rm.allRecordClips.allRecordClipInfo.at(0);
  rm.BeatSaved_Popup->setActive(true);

  world.engine().services().reset<ShareSheet>();
  rm._ShareButton->onClick.invoke();
  EXPECT_EQ(body->text, "Sharing is not available here");
  auto refusing = std::make_shared<RefusingSheet>();
  world.engine().services().set<ShareSheet>(refusing);
  rm._ShareButton->onClick.invoke();
  EXPECT_EQ(refusing->asked, 1);
  EXPECT_EQ(body->text, "Could not share Just saved");
  rm._lastAudioClip.reset();
  rm._ShareButton->onClick.invoke();
  EXPECT_EQ(body->text, "Nothing to share");
  EXPECT_NE(before, body->text);
}

// Opened from the soundboard selection only the third back button shows; after Close the next
// opening defaults to the main menu's.
TEST_F(LibraryTest, TheBackButtonIsTheOpenersAndResetsOnClose) {
  MyBeatsManager& lib = openLibrary(2);
  ASSERT_EQ(lib._buttonBackTo.size(), 3u);
  EXPECT_FALSE(shown(lib._buttonBackTo[0]));
  EXPECT_FALSE(shown(lib._buttonBackTo[1]));
  EXPECT_TRUE(shown(lib._buttonBackTo[2]));
  lib.GOSoundBoard();
  EXPECT_TRUE(lib.object().activeSelf()) << "up until the next screen is there";
  ASSERT_TRUE(until([&] { return scene().buildIndex == 4 && loaderIdle(); }));
  EXPECT_FALSE(lib.object().activeSelf());
  EXPECT_EQ(MyBeatsManager::backToSceneIndex(world), 0);
  RemoteLoadScene::LoadMyBeats(world);
  ASSERT_TRUE(until([&] { return scene().buildIndex == 3 && loaderIdle(); }));
  EXPECT_TRUE(lib.object().activeSelf());
  EXPECT_TRUE(shown(lib._buttonBackTo[0]));
  EXPECT_FALSE(shown(lib._buttonBackTo[2]));
}

}  // namespace
}  // namespace vrinko::game::test

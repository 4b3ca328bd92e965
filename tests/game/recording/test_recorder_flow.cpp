// The recorder as the player meets it: the 24 s minimum and the 240 s end, the time text, the
// popup chain, names and the saved list "List_Records" (byte for byte, across a restart), a list
// that does not parse, a read-back that fails, the stop-and-leave question, delete and share.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "game/recording/recording_names.h"
#include "recording/recorder_world.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/net/url_opener.h"
#include "vrinko/services/share_sheet.h"
#include "vrinko/store/record_json.h"

namespace vrinko::game::test {
namespace {

class RecorderFlowTest : public RecorderTest {
 protected:
  std::unique_ptr<RecorderWorld> w;

  void open(RecorderWorldOptions o = {}) {
    w = std::make_unique<RecorderWorld>(dir.path(), o);
    w->buildCaptureObject();
    w->lendButtonParts();
    w->stepUntilReady();
  }
  void click(const Handle<Button>& b) { alive(b).onClick.invoke(); }
  // Records for `seconds` and ends the recording with the record button: the done popup.
  void recordFor(double seconds) {
    w->rm->Record();
    w->stepSeconds(seconds);
    w->rm->Record();
    ASSERT_TRUE(w->shown(w->rm->DoneRecording_Popup));
  }
  // From the done popup through naming to the saved popup.
  void saveAs(const std::string& name) {
    click(w->rm->_OpenSaveButton);
    ASSERT_TRUE(w->shown(w->rm->NameBeat_Popup));
    w->typeName(name);
    click(w->rm->_SaveClipFileButton);
    ASSERT_TRUE(w->stepUntil([&] { return w->shown(w->rm->BeatSaved_Popup) || w->shown(w->rm->SaveFailed_Popup); }));
    ASSERT_TRUE(w->shown(w->rm->BeatSaved_Popup));
    click(w->rm->_BeatSavedCloserButton);
  }
  std::vector<std::string> listedNames() const {
    std::vector<std::string> out;
    for (const auto& e : w->rm->allRecordClips.allRecordClipInfo) out.push_back(e.name);
    return out;
  }
};

// Pressing at exactly 24.0 s only says "too short" and the recording runs on; at 24.1 s the
// press ends it: capture paused, the recording still active, button back to "Idle".
TEST_F(RecorderFlowTest, TheMinimumIsMoreThan24Seconds) {
  open();
  w->stepSeconds(0.5);
  w->rm->Record();
  ASSERT_TRUE(w->rm->isRecording);
  EXPECT_EQ(alive(w->buttonAnimator).currentStateName(), "Recording");
  EXPECT_TRUE(w->shown(w->banner));
  w->stepSeconds(24.0);
  ASSERT_EQ(w->rekko->recordTime(), 24.0f);
  w->rm->Record();
  EXPECT_TRUE(w->shown(w->rm->TooShort_Popup));
  EXPECT_TRUE(w->rm->isRecording);
  EXPECT_TRUE(w->rekko->recOutput());
  click(w->rm->_ToShortCloserButton);
  EXPECT_FALSE(w->shown(w->rm->TooShort_Popup));

  w->stepUntil([&] { return w->rekko->recordTime() >= 24.1f; });
  w->rm->Record();
  EXPECT_TRUE(w->shown(w->rm->DoneRecording_Popup));
  EXPECT_FALSE(w->rm->isRecording);
  EXPECT_FALSE(w->rekko->recOutput());
  EXPECT_TRUE(w->rekko->audioListenerActive);
  EXPECT_EQ(alive(w->buttonAnimator).currentStateName(), "Idle");
  EXPECT_FALSE(w->shown(w->banner));
  // A press while the finished recording waits for its popups starts nothing new.
  w->rm->Record();
  EXPECT_FALSE(w->rm->isRecording);
}

// The minimum holds whatever the clock read when the recording began: at 60 frames a second the
// frame times are not exact in binary, and a press exactly 1440 frames (24.0 s) after the start
// still says "too short", one frame later it ends the recording.
TEST_F(RecorderFlowTest, TheMinimumIsMeasuredInSamplesFromAnyStart) {
  const int startFrames[] = {30, 488, 3301, 3360, 5000, 7004};
  RecorderWorldOptions o;
  o.audio = false;
  o.fps = 60;
  open(o);
  for (int start : startFrames) {
    SCOPED_TRACE("started on frame " + std::to_string(start) + " of 60 a second");
    while (w->world.time().time < start / 60.0 - 1e-9) w->step();
    w->rm->Record();
    ASSERT_TRUE(w->rm->isRecording);
    for (int i = 0; i < 1440; ++i) w->step();
    w->rm->Record();
    EXPECT_TRUE(w->shown(w->rm->TooShort_Popup)) << "24.0 s is too short";
    EXPECT_FALSE(w->shown(w->rm->DoneRecording_Popup));
    click(w->rm->_ToShortCloserButton);
    w->step();
    w->rm->Record();
    EXPECT_TRUE(w->shown(w->rm->DoneRecording_Popup)) << "24.0 s and a frame is enough";
    click(w->rm->_DontSaveButton);
    ASSERT_FALSE(w->rekko->audioListenerActive);
  }
}

// The time text and bars: "00:00" with two spaces before the suffix at the start, one space
// once the frames take over; 00:07, 01:05; the minimum bar at 0.1. The recording ends by itself
// on the first frame after t / 240 exceeds 1, and not one frame earlier.
TEST_F(RecorderFlowTest, TimeTextAndTheEndAt240Seconds) {
  open();
  w->rm->Record();
  EXPECT_EQ(alive(w->timeText).text, "00:00  <b>/04:00</b>");
  EXPECT_FLOAT_EQ(alive(w->progressMin).fillAmount, 0.1f);
  EXPECT_FLOAT_EQ(alive(w->progress).fillAmount, 0.0f);
  w->step();
  EXPECT_EQ(alive(w->timeText).text, "00:00 <b>/04:00</b>");
  w->stepSeconds(7);
  EXPECT_EQ(alive(w->timeText).text, "00:07 <b>/04:00</b>");
  w->stepSeconds(58);
  EXPECT_EQ(alive(w->timeText).text, "01:05 <b>/04:00</b>");
  EXPECT_NEAR(alive(w->progress).fillAmount, 65.0 / 240.0, 1e-3);

  while (w->rekko->recordTime() / 240.0f <= 1.0f) {
    ASSERT_TRUE(w->rm->isRecording) << "ended early at " << w->rekko->recordTime();
    ASSERT_FALSE(w->shown(w->rm->DoneRecording_Popup));
    w->step();
  }
  // The frame whose time crossed 240 s ended it in its own update.
  EXPECT_FALSE(w->rm->isRecording);
  EXPECT_TRUE(w->shown(w->rm->DoneRecording_Popup));
  EXPECT_FALSE(w->rekko->recOutput());
  EXPECT_EQ(w->rekko->dataQ().dropped(), 0u);
  // Every buffer of the mix since the start is there: 240 s and a frame of stereo at 48 kHz.
  EXPECT_GE(w->rekko->dataQ().size(), std::size_t{240 * 48000 * 2});
  EXPECT_LE(w->rekko->dataQ().size(), std::size_t{(240 * 48000 + 2 * 1024) * 2});
}

// Saving "beat" twice gives "beat" and "beat (1)"; the stored text is exactly the compact list
// with the two members in order; a one-character name does nothing, and one emoji (two UTF-16
// units) is enough. A restart finds the same list in the same order, each entry with its clip.
TEST_F(RecorderFlowTest, SavesNameTheListAndARestartRestoresIt) {
  open();
  RecorderManager::shared(w->world).currentModeIndex = 3;
  std::vector<std::string> told;
  RecorderManager::shared(w->world).OnCreatNewClipInfo = [&](const AudioClipInfo& i) { told.push_back(i.name); };

  recordFor(25);
  click(w->rm->_OpenSaveButton);
  w->typeName("b");
  click(w->rm->_SaveClipFileButton);
  EXPECT_TRUE(w->shown(w->rm->NameBeat_Popup)) << "one character does nothing";
  EXPECT_TRUE(w->rekko->audioListenerActive);
  w->typeName("beat");
  Log::beginCapture();
  click(w->rm->_SaveClipFileButton);
  EXPECT_FALSE(w->shown(w->rm->NameBeat_Popup));
  EXPECT_TRUE(w->shown(w->rm->onSaving));
  ASSERT_TRUE(w->stepUntil([&] { return w->shown(w->rm->BeatSaved_Popup); }));
  EXPECT_TRUE(Log::capturedContains("currentModeIndex:        3"));
  Log::endCapture();
  EXPECT_FALSE(w->shown(w->rm->onSaving));
  EXPECT_EQ(alive(w->rm->_recorderName).text, "") << "the name input is emptied";
  ASSERT_TRUE(w->rm->_lastAudioClip.has_value());
  EXPECT_EQ(w->rm->_lastAudioClip->name, "beat");
  ASSERT_TRUE(w->rm->_lastAudioClip->audioClip);
  // The clip is the file: every captured frame, and a length of a little over 25 s.
  EXPECT_EQ(w->folder->length("beat.wav"), 44 + 2 * 2 * w->rm->_lastAudioClip->audioClip->samples());
  EXPECT_NEAR(w->rm->_lastAudioClip->timer, 25.0, 0.05);
  click(w->rm->_BeatSavedCloserButton);

  recordFor(30);
  saveAs("beat");
  recordFor(24.5);
  saveAs("\xF0\x9F\x8E\xB5");  // one emoji: two UTF-16 units
  EXPECT_EQ(told, (std::vector<std::string>{"beat", "beat (1)", "\xF0\x9F\x8E\xB5"}));
  // Compact, members in declaration order, the emoji as its own UTF-8 bytes.
  EXPECT_EQ(w->store->getString("List_Records"),
            std::string(R"x({"allRecordClipInfo":[{"name":"beat","indexType":3},{"name":"beat (1)","indexType":3},)x") +
                "{\"name\":\"\xF0\x9F\x8E\xB5\",\"indexType\":3}]}");
  const std::vector<float> timers = [&] {
    std::vector<float> t;
    for (const auto& e : w->rm->allRecordClips.allRecordClipInfo) t.push_back(e.timer);
    return t;
  }();

  // A restart over the same folder.
  w.reset();
  open();
  ASSERT_EQ(listedNames(), (std::vector<std::string>{"beat", "beat (1)", "\xF0\x9F\x8E\xB5"}));
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& e = w->rm->allRecordClips.allRecordClipInfo[i];
    EXPECT_TRUE(e.audioClip) << e.name;
    EXPECT_EQ(e.indexType, 3);
    EXPECT_FLOAT_EQ(e.timer, timers[i]) << e.name;
  }
}

// A list that does not parse, or parses into the wrong shape, is kept aside in the data folder
// with one error line, the list starts empty, and the next save does not touch the kept text.
TEST_F(RecorderFlowTest, AnUnreadableListIsKeptAsideNotOverwritten) {
  const std::vector<std::string> broken = {R"({"allRecordClipInfo":[{"name":)", R"({"allRecordClipInfo":5})"};
  for (std::size_t k = 0; k < broken.size(); ++k) {
    SCOPED_TRACE(broken[k]);
    {
      DataFolder folder(dir.path());
      auto store = KeyValueStore::open(folder);
      store->setString("List_Records", broken[k]);
      store->save();
    }
    Log::beginCapture();
    open();
    const auto lines = Log::endCapture();
    const auto errors = std::count_if(lines.begin(), lines.end(), [](const LogLine& l) { return l.level == LogLevel::Error; });
    EXPECT_EQ(errors, 1);
    const std::string kept = k == 0 ? "List_Records.unreadable.json" : "List_Records.unreadable (1).json";
    EXPECT_EQ(w->folder->readAll(kept).value_or("(missing)"), broken[k]);
    EXPECT_TRUE(w->rm->allRecordClips.allRecordClipInfo.empty());

    recordFor(25);
    saveAs("after" + std::to_string(k));
    EXPECT_EQ(w->store->getString("List_Records"),
              R"({"allRecordClipInfo":[{"name":"after)" + std::to_string(k) + R"(","indexType":0}]})");
    EXPECT_EQ(w->folder->readAll(kept).value_or("(missing)"), broken[k]);
    w.reset();
  }
}

// A read-back that fails closes the saving indicator and tells the player; the file stays and
// the list is not changed.
TEST_F(RecorderFlowTest, AFailedReadBackClosesTheIndicatorAndSaysSo) {
  open({.audio = true, .maxBytes = 1000});
  recordFor(25);
  click(w->rm->_OpenSaveButton);
  w->typeName("big");
  Log::beginCapture();
  click(w->rm->_SaveClipFileButton);
  ASSERT_TRUE(w->stepUntil([&] { return w->shown(w->rm->SaveFailed_Popup); }));
  EXPECT_TRUE(Log::capturedContains("Error downloading audio: the response is larger than the limit of 1000 bytes"));
  Log::endCapture();
  EXPECT_FALSE(w->shown(w->rm->onSaving));
  EXPECT_FALSE(w->shown(w->rm->BeatSaved_Popup));
  EXPECT_NE(alive(w->rm->_saveFailedText).text.find("could not be read back"), std::string::npos);
  EXPECT_GT(w->folder->length("big.wav"), 1000);
  EXPECT_TRUE(w->rm->allRecordClips.allRecordClipInfo.empty());
  EXPECT_FALSE(w->store->has("List_Records"));
  click(w->rm->_SaveFailedCloserButton);
  EXPECT_FALSE(w->shown(w->rm->SaveFailed_Popup));
}

// A store that refuses to save: the beat is not called saved. The popup says that the list
// could not be stored (not that the beat could not be read back), and the beat stays playable
// for the rest of the session.
TEST_F(RecorderFlowTest, AListTheStoreRefusesIsNotCalledSaved) {
  open();
  // A store whose file cannot even be created refuses every save.
  std::shared_ptr<KeyValueStore> refusing(
      KeyValueStore::openFile((dir.path() / "gone" / KeyValueStore::kFileName).string()).release());
  ASSERT_FALSE(refusing->writable());
  w->world.engine().services().set<KeyValueStore>(refusing);
  recordFor(25);
  click(w->rm->_OpenSaveButton);
  w->typeName("kept");
  click(w->rm->_SaveClipFileButton);
  ASSERT_TRUE(w->stepUntil([&] { return w->shown(w->rm->BeatSaved_Popup) || w->shown(w->rm->SaveFailed_Popup); }));
  EXPECT_FALSE(w->shown(w->rm->BeatSaved_Popup));
  EXPECT_TRUE(w->shown(w->rm->SaveFailed_Popup));
  EXPECT_FALSE(w->shown(w->rm->onSaving));
  const std::string said = alive(w->rm->_saveFailedText).text;
  EXPECT_EQ(said.find("could not be read back"), std::string::npos) << said;
  EXPECT_NE(said.find("list of saved beats could not be stored"), std::string::npos) << said;
  EXPECT_NE(said.find("kept.wav"), std::string::npos) << said;
  EXPECT_TRUE(w->folder->exists("kept.wav"));
  EXPECT_EQ(listedNames(), std::vector<std::string>{"kept"});
  EXPECT_EQ(alive(w->rm->_recorderName).text, "");
}

// A disk that fills up while the beat is written: the popup says the beat was not saved and
// that no file of it was kept, never that a file stays to be read back.
TEST_F(RecorderFlowTest, AFullDiskWhileSavingSaysNoFileWasKept) {
  open();
  recordFor(25);
  click(w->rm->_OpenSaveButton);
  w->typeName("full");
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  rlimit tiny = was;
  tiny.rlim_cur = 4096;  // every write past 4 KB fails as a full disk would
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  click(w->rm->_SaveClipFileButton);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &was), 0);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(w->stepUntil([&] { return w->shown(w->rm->BeatSaved_Popup) || w->shown(w->rm->SaveFailed_Popup); }));
  EXPECT_TRUE(w->shown(w->rm->SaveFailed_Popup));
  EXPECT_FALSE(w->shown(w->rm->onSaving));
  const std::string said = alive(w->rm->_saveFailedText).text;
  EXPECT_EQ(said.find("read back"), std::string::npos) << said;
  EXPECT_NE(said.find("No file of it was kept"), std::string::npos) << said;
  EXPECT_TRUE(w->rm->allRecordClips.allRecordClipInfo.empty());
  for (const std::string& f : w->folder->list()) EXPECT_EQ(f.find("full"), std::string::npos) << f;
}

// What a save cut short leaves is mended at the next start: a temporary file is removed, and a
// whole recording whose list was never stored is listed again, once; a file that is not a whole
// recording (a header never filled in) is left alone and not listed.
TEST_F(RecorderFlowTest, WhatACutShortSaveLeftIsMendedAtStart) {
  open();
  recordFor(25);
  saveAs("orphan");
  const std::int64_t length = w->folder->length("orphan.wav");
  ASSERT_GT(length, 44);
  // Killed after the file was written, before the list was stored.
  w->store->setString("List_Records", R"({"allRecordClipInfo":[]})");
  ASSERT_TRUE(w->store->save());
  ASSERT_TRUE(w->folder->writeAll("cut.wav", std::string(44 + 4000, '\0')));
  ASSERT_TRUE(w->folder->writeAll("half.wav.writing", std::string(3000, '\x11')));
  w.reset();

  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    open();
    EXPECT_FALSE(w->folder->exists("half.wav.writing"));
    ASSERT_EQ(listedNames(), std::vector<std::string>{"orphan"});
    EXPECT_TRUE(w->rm->allRecordClips.allRecordClipInfo[0].audioClip);
    EXPECT_EQ(w->store->getString("List_Records"), R"({"allRecordClipInfo":[{"name":"orphan","indexType":0}]})");
    EXPECT_EQ(w->folder->length("orphan.wav"), length);
    EXPECT_EQ(w->folder->length("cut.wav"), 44 + 4000);
    w.reset();
  }
}

// A temporary file that another instance is still writing (it holds the file's lock) is left
// to it; only the one nobody holds is a leftover.
TEST_F(RecorderFlowTest, ATemporaryFileBeingWrittenIsLeftToItsWriter) {
  {
    DataFolder folder(dir.path());
    ASSERT_TRUE(folder.writeAll("busy.wav.writing", std::string(3000, '\x22')));
    ASSERT_TRUE(folder.writeAll("left.wav.writing", std::string(3000, '\x33')));
  }
  const int writer = ::open((dir.path() / "busy.wav.writing").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
  open();
  EXPECT_TRUE(w->folder->exists("busy.wav.writing"));
  EXPECT_FALSE(w->folder->exists("left.wav.writing"));
  ::close(writer);
}

// The stop-and-leave question can be cancelled and the recording goes on; confirmed, it drops
// the recording, also from the naming step, and leaves no popup behind.
TEST_F(RecorderFlowTest, StopAndLeaveCanBeCancelled) {
  open();
  w->rm->Record();
  w->stepSeconds(3);
  w->rm->StopRecordToExit(true);
  EXPECT_TRUE(w->shown(w->rm->StopRecord_Popup));
  EXPECT_TRUE(w->rm->_exitToModSelect);
  click(w->rm->_StopRecordCancelButton);
  EXPECT_FALSE(w->shown(w->rm->StopRecord_Popup));
  const std::size_t before = w->rekko->dataQ().size();
  w->stepSeconds(1);
  EXPECT_TRUE(w->rm->isRecording);
  EXPECT_GT(w->rekko->dataQ().size(), before) << "still capturing";

  w->stepSeconds(21);
  w->rm->Record();
  click(w->rm->_OpenSaveButton);
  ASSERT_TRUE(w->shown(w->rm->NameBeat_Popup));
  w->rm->StopRecordToExit(false);
  EXPECT_FALSE(w->rm->_exitToModSelect);
  click(w->rm->_StopRecorderAndExit);
  for (const auto* p : {&w->rm->StopRecord_Popup, &w->rm->DoneRecording_Popup, &w->rm->NameBeat_Popup, &w->rm->TooShort_Popup})
    EXPECT_FALSE(w->shown(*p));
  EXPECT_FALSE(w->rekko->audioListenerActive);
  EXPECT_TRUE(w->rekko->dataQ().empty());
  for (const std::string& f : w->folder->list()) EXPECT_EQ(f.find(".wav"), std::string::npos) << f;
}

// Delete removes the entry and its file; an entry whose file is gone still leaves the list.
TEST_F(RecorderFlowTest, DeleteRemovesEntryAndFile) {
  open();
  recordFor(25);
  saveAs("keep");
  recordFor(25);
  saveAs("drop");
  w->rm->allRecordClips.allRecordClipInfo.push_back({"ghost", 0, nullptr, 0});
  Log::beginCapture();
  w->rm->Delete(w->rm->allRecordClips.allRecordClipInfo[1]);
  w->rm->Delete(AudioClipInfo{"ghost", 0, nullptr, 0});
  const auto lines = Log::endCapture();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "File deleted successfully.");
  EXPECT_EQ(lines[1].level, LogLevel::Error);
  EXPECT_EQ(lines[1].text, "File does not exist.");
  EXPECT_FALSE(w->folder->exists("drop.wav"));
  EXPECT_TRUE(w->folder->exists("keep.wav"));
  EXPECT_EQ(listedNames(), std::vector<std::string>{"keep"});
  EXPECT_EQ(w->store->getString("List_Records"), R"({"allRecordClipInfo":[{"name":"keep","indexType":0}]})");
}

// Sharing: nothing to share, no share sheet on this platform, and the desktop sheet, which puts
// the file's path on the clipboard and opens its folder.
TEST_F(RecorderFlowTest, ShareOnTheDesktopCopiesThePathAndOpensTheFolder) {
  open();
  recordFor(25);
  saveAs("my beat");
  Log::beginCapture();
  RecorderManager::Share(nullptr);
  click(w->rm->_ShareButton);
  auto lines = Log::endCapture();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "No recording to share");
  EXPECT_EQ(lines[1].text, "Sharing for Android/iOS only");

  std::string clipboard;
  auto opener = std::make_shared<FakeUrlOpener>();
  w->world.engine().services().set<ShareSheet>(std::make_shared<DesktopShareSheet>(
      [&clipboard](const std::string& t) { clipboard = t; return true; },
      [opener](const std::string& url) { return opener->open(url); }));
  click(w->rm->_ShareButton);
  EXPECT_EQ(clipboard, (dir.path() / "my beat.wav").string());
  EXPECT_EQ(opener->opened, std::vector<std::string>{names::fileUrl(dir.path().string())});
}

}  // namespace
}  // namespace vrinko::game::test

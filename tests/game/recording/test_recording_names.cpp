// Names typed for a recording become file names: the numbering rule, what is refused and why
// (a table: typed -> what happened), and that no name reaches a file outside the data folder.
#include <gtest/gtest.h>

#include <sndfile.h>

#include "game/recording/recording_names.h"
#include "recording/recorder_world.h"
#include "vrinko/audio/audio_clip.h"

namespace vrinko::game::test {
namespace {

class RecordingNamesTest : public RecorderTest {
 protected:
  void touch(const std::string& name) { DataFolder(dir.path()).writeAll(name, "x"); }
};

// beat.wav alone -> "beat (1)"; beat (1) and (2) present -> "beat (3)"; only beat (1).wav ->
// "beat (2)", not the free plain name; nothing -> "beat".
TEST_F(RecordingNamesTest, CheckFileNameNumbersLikeTheGameAlwaysDid) {
  RecorderWorld w(dir.path(), {.audio = false});
  w.buildCaptureObject();
  EXPECT_EQ(w.rekko->CheckFileName("beat"), "beat");
  touch("beat.wav");
  EXPECT_EQ(w.rekko->CheckFileName("beat"), "beat (1)");
  touch("beat (1).wav");
  touch("beat (2).wav");
  EXPECT_EQ(w.rekko->CheckFileName("beat"), "beat (3)");
  DataFolder(dir.path()).remove("beat.wav");
  DataFolder(dir.path()).remove("beat (2).wav");
  EXPECT_EQ(w.rekko->CheckFileName("beat"), "beat (2)");
}

struct TypedName {
  std::string typed;
  std::string message;  // empty: saved under that name
};

// Through the naming popup, as a player would type them. A refused name keeps the popup and
// the recording and shows why; an accepted one becomes exactly that file, and reads back.
TEST_F(RecordingNamesTest, HostileNamesAreRefusedInThePopup) {
  const std::string sep = "A name cannot contain / or \\";
  const std::string dot = "A name cannot start with a dot";
  const std::string bad = "That name holds characters that cannot be used";
  const std::vector<TypedName> table = {
      {"../escape", sep},
      {"a/b", sep},
      {"..\\..\\escape", sep},
      {"a\\b", sep},
      {".hidden", dot},
      {"..", dot},
      {std::string("nul\0byte", 8), bad},
      {"tab\there", bad},
      {"line\nbreak", bad},
      {"del\x7f", bad},
      {"next\xC2\x85line", bad},        // U+0085, a C1 control
      {"\xFF\xFE", bad},                // not UTF-8
      {"\xC0\xAF\xC0\xAF", bad},        // an overlong "/"
      {"\xED\xA0\x80x", bad},           // a lone surrogate
      {std::string(241, 'a'), "That name is too long"},
      {"100% #1?", ""},
      {"Ünïcødé \xF0\x9F\x8E\xB5", ""},
      {"-dash first", ""},
      {std::string(240, 'a'), ""},
  };
  RecorderWorld w(dir.path());
  w.buildCaptureObject();
  w.lendButtonParts();
  w.stepUntilReady();
  for (const TypedName& c : table) {
    SCOPED_TRACE("typed: " + c.typed);
    if (!w.rekko->audioListenerActive) {
      w.rm->Record();
      w.stepSeconds(25);
      w.rm->Record();
      alive(w.rm->_OpenSaveButton).onClick.invoke();
    }
    ASSERT_TRUE(w.shown(w.rm->NameBeat_Popup));
    w.typeName(c.typed);
    alive(w.rm->_SaveClipFileButton).onClick.invoke();
    if (!c.message.empty()) {
      EXPECT_TRUE(w.shown(w.rm->NameBeat_Popup));
      EXPECT_TRUE(alive(w.rm->_nameMessage).object().activeSelf());
      EXPECT_EQ(alive(w.rm->_nameMessage).text, c.message);
      EXPECT_TRUE(w.rekko->audioListenerActive) << "the recording is kept for another name";
      continue;
    }
    ASSERT_TRUE(w.stepUntil([&] { return w.shown(w.rm->BeatSaved_Popup) || w.shown(w.rm->SaveFailed_Popup); }));
    EXPECT_TRUE(w.shown(w.rm->BeatSaved_Popup)) << "read back through its percent-encoded address";
    EXPECT_FALSE(alive(w.rm->_nameMessage).object().activeSelf());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / (c.typed + ".wav")));
    ASSERT_TRUE(w.rm->_lastAudioClip && w.rm->_lastAudioClip->audioClip);
    EXPECT_EQ(w.rm->_lastAudioClip->name, c.typed);
    alive(w.rm->_BeatSavedCloserButton).onClick.invoke();
  }
  // Nothing was written next to the data folder, and the folder holds only the store and the
  // accepted recordings.
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.wav"));
  int wavs = 0;
  for (const std::string& f : w.folder->list())
    if (f.size() > 4 && f.substr(f.size() - 4) == ".wav") ++wavs;
  EXPECT_EQ(wavs, 4);
}

// The capture component refuses such a name on its own too, keeping the recording.
TEST_F(RecordingNamesTest, TheWriterRefusesAPathOnItsOwn) {
  RecorderWorld w(dir.path(), {.audio = false});
  w.buildCaptureObject();
  w.rekko->StartAudioListenerRecording();
  Log::beginCapture();
  w.rekko->StopAudioListenerRecording("../outside", nullptr, nullptr);
  const auto lines = Log::endCapture();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_TRUE(w.rekko->audioListenerActive);
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "outside.wav"));
}

TEST(RecordingNames, FileAddressesAreEncodedSoTheyReadBackTheSameFile) {
  EXPECT_EQ(names::fileUrl("/data/beat.wav"), "file:///data/beat.wav");
  EXPECT_EQ(names::fileUrl("/d/100% #1?.wav"), "file:///d/100%25%20%231%3F.wav");
  EXPECT_EQ(names::fileUrl("/d/\xC3\xBC.wav"), "file:///d/%C3%BC.wav");
}

// The read-back reads the types the game knows, by the file's own header, and ignores others.
TEST_F(RecordingNamesTest, GetAudioClipFromFileReadsWavMp3OggOnly) {
  RecorderWorld w(dir.path(), {.audio = false});
  w.buildCaptureObject();
  w.step();
  const auto writeSound = [&](const std::string& file, int format) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = format;
    SNDFILE* f = sf_open((dir.path() / file).c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> s(2 * 4800, 0.25f);
    sf_writef_float(f, s.data(), 4800);
    sf_close(f);
  };
  writeSound("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  writeSound("tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  writeSound("tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  std::map<std::string, double> got;
  for (const char* type : {"wav", "ogg", "flac"}) {
    w.rekko->GetAudioClipFromFile("tone", [&got, type](std::shared_ptr<const AudioClip> clip, std::string name) {
      got[std::string(type) + ":" + name] = clip->lengthSeconds();
    }, type);
  }
  ASSERT_TRUE(w.stepUntil([&] { return got.size() >= 2; }));
  w.stepSeconds(0.5);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got["wav:tone"], 0.1, 1e-9);
  EXPECT_NEAR(got["ogg:tone"], 0.1, 1e-3);
}

}  // namespace
}  // namespace vrinko::game::test

#pragma once
// A headless world with what the recorder needs: a data folder with its store, local-file
// requests, an offline audio engine whose whole mix reaches the capture filter, and the capture
// object built in code the way the "Rekko" template builds it (Rekko, RecorderManager, the
// popups, the name input and the buttons), plus one screen's record button parts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/store/temp_dir.h"
#include "game/recording/recorder_manager.h"
#include "game/recording/rekko.h"
#include "game/stage/beat_manager.h"
#include "vrinko/anim/animator.h"
#include "vrinko/anim/animator_controller.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/net/web_requests.h"
#include "vrinko/store/data_folder.h"
#include "vrinko/store/key_value_store.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/input_field.h"

namespace vrinko::game::test {

inline constexpr double kRecFps = 64.0;  // frame times exact in binary

template <class T>
T& alive(const Handle<T>& h) {
  T* t = h.get();
  if (!t) throw std::runtime_error("the handle's target is gone");
  return *t;
}

struct RecorderWorldOptions {
  bool audio = true;
  std::int64_t maxBytes = 64 << 20;  // the local-file size cap of the read-back
  double fps = kRecFps;
};

// One run of the game over a data folder; a second RecorderWorld over the same folder is a restart.
class RecorderWorld {
 public:
  explicit RecorderWorld(const std::filesystem::path& dataDir, RecorderWorldOptions o = {})
      : world(std::make_unique<FixedStepTimeSource>(o.fps)) {
    folder = &DataFolder::install(world, dataDir);
    store = &KeyValueStore::install(world, *folder);
    WebRequests::Options wo;
    wo.fileRoots = {folder->path()};
    wo.maxBytes = o.maxBytes;
    WebRequests::install(world, wo);
    if (o.audio) {
      AudioOptions ao;
      ao.output = AudioOptions::Output::Offline;
      engine = &AudioEngine::install(world, ao);
    }
  }

  // The capture object, as the template makes it.
  void buildCaptureObject() {
    world.engine().beginConstruction();
    Object* root = world.createObject("Rekko");
    rekko = root->addComponent<Rekko>();
    rm = root->addComponent<RecorderManager>();
    rekko->recorder = rm;
    auto popup = [&](const char* name) {
      Object* o = world.createObject(name, root);
      o->setActive(false);
      return Handle<Object>(o);
    };
    auto button = [&](const char* name, Object* parent) { return Handle<Button>(world.createObject(name, parent)->addComponent<Button>()); };
    rm->TooShort_Popup = popup("TooShort_Popup");
    rm->StopRecord_Popup = popup("StopRecord_Popup");
    rm->DoneRecording_Popup = popup("DoneRecording_Popup");
    rm->NameBeat_Popup = popup("NameBeat_Popup");
    rm->BeatSaved_Popup = popup("BeatSaved_Popup");
    rm->onSaving = popup("Saving");
    rm->SaveFailed_Popup = popup("SaveFailed_Popup");
    rm->_ToShortCloserButton = button("Ok", rm->TooShort_Popup.get());
    rm->_StopRecorderAndExit = button("StopAndLeave", rm->StopRecord_Popup.get());
    rm->_StopRecordCancelButton = button("KeepRecording", rm->StopRecord_Popup.get());
    rm->_OpenSaveButton = button("Save", rm->DoneRecording_Popup.get());
    rm->_DontSaveButton = button("DontSave", rm->DoneRecording_Popup.get());
    rm->_SaveClipFileButton = button("Save", rm->NameBeat_Popup.get());
    rm->_ShareButton = button("Share", rm->BeatSaved_Popup.get());
    rm->_OpenBetsButton = button("MyBeats", rm->BeatSaved_Popup.get());
    rm->_BeatSavedCloserButton = button("Close", rm->BeatSaved_Popup.get());
    rm->_SaveFailedCloserButton = button("Ok", rm->SaveFailed_Popup.get());
    Object* input = world.createObject("NameInput", rm->NameBeat_Popup.get());
    rm->_recorderName = input->addComponent<InputField>();
    Object* message = world.createObject("Message", rm->NameBeat_Popup.get());
    rm->_nameMessage = message->addComponent<Text>();
    message->setActive(false);
    rm->_saveFailedText = world.createObject("Body", rm->SaveFailed_Popup.get())->addComponent<Text>();
    world.engine().endConstruction();
    Rekko::shared(world).Instance = rekko;
  }

  // One screen's record button parts, lent to the recorder as ButtorRecorder would.
  void lendButtonParts() {
    Object* btn = world.createObject("RecordButton");
    auto* a = btn->addComponent<Animator>();
    a->controller = AnimatorController::parse(
        R"({"default": "Idle", "states": [{"name": "Idle"}, {"name": "Recording"}]})", "record button");
    buttonAnimator = a;
    banner = world.createObject("Banner", btn);
    banner->setActive(false);
    progress = world.createObject("Progress", btn)->addComponent<Image>();
    progressMin = world.createObject("ProgressMin", btn)->addComponent<Image>();
    timeText = world.createObject("Time", btn)->addComponent<Text>();
    rm->Rec_Button = buttonAnimator;
    rm->RecordingBanner = banner;
    rm->ProgressImage = progress;
    rm->ProgressMinImage = progressMin;
    rm->RecordingTime = timeText;
  }

  // Steps until the recorder's saved list is loaded (the start-up routine runs over frames and
  // reads each clip through the file worker, so a loaded machine may need wall time too).
  void stepUntilReady() {
    if (!stepUntil([&] { return rm->IsInit(); }))
      throw std::runtime_error("the recorder never finished loading its list");
  }
  void step() { world.step(); }
  // Steps until pred holds, waiting a little wall time for the file worker between frames. The
  // bound is wall time, not frames: under a loaded CI machine the worker thread may lag.
  template <class P>
  bool stepUntil(P pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i) {
      if (pred()) return true;
      step();
      if (i > 100) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }
  void stepSeconds(double s) {
    const double end = world.time().time + s;
    while (world.time().time + 1e-9 < end) step();
  }
  bool shown(const Handle<Object>& o) const { return o.get() && o.get()->activeSelf(); }

  void typeName(const std::string& name) { alive(rm->_recorderName).text = name; }

  World world;
  DataFolder* folder = nullptr;
  KeyValueStore* store = nullptr;
  AudioEngine* engine = nullptr;
  Rekko* rekko = nullptr;
  RecorderManager* rm = nullptr;
  Handle<Animator> buttonAnimator;
  Handle<Object> banner;
  Handle<Image> progress, progressMin;
  Handle<Text> timeText;
};

// The recorder's and the stage's shared state belong to each RecorderWorld's world.
class RecorderTest : public ::testing::Test {
 protected:
  storetest::TempDir dir;
};

}  // namespace vrinko::game::test

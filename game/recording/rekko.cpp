#include "game/recording/rekko.h"

#include <cmath>
#include <filesystem>

#include "game/recording/audio_clip_info.h"
#include "game/recording/recorder_manager.h"
#include "game/recording/recording_names.h"
#include "game/recording/wav_writer.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/net/web_requests.h"
#include "vrinko/scene/resources.h"
#include "vrinko/store/data_folder.h"

namespace vrinko::game {

Rekko::Shared& Rekko::shared(World& w) { return w.context().get<Shared>(); }

Rekko::Rekko() : dataQ_(std::make_shared<CaptureQueue>()) {}

// ---------------------------------------------------------------- the shared object

void Rekko::Init(World& w) {
  if (Rekko* r = shared(w).Instance.get()) {
    r->object().setActive(true);
    return;
  }
  Resources* res = Resources::of(w);
  if (!res) {
    Log::error("Rekko: no resources to build the capture object \"Rekko\" from");
    return;
  }
  Object* o = res->instantiate("Rekko");
  // Known at once, even when the object wakes up only at the end of the scene being built, so
  // that the screen's record button finds the recorder in its own creation step.
  if (Rekko* r = o ? o->getComponentInChildren<Rekko>(true) : nullptr) shared(w).Instance = r;
}

void Rekko::Remove(World& w) {
  if (Rekko* r = shared(w).Instance.get()) r->object().setActive(false);
}

void Rekko::awake() {
  Handle<Rekko>& Instance = shared(world()).Instance;
  if (Instance && Instance.get() != this) {
    world().destroy(&object());
    return;
  }
  Instance = this;
  world().dontDestroyOnLoad(&object());
  if (auto* audio = world().services().get<AudioEngine>()) {
    // The filter keeps the queue alive until the mixer has let go of it.
    audio->setOutputFilter([q = dataQ_](float* data, int frames, int channels) {
      q->append(data, static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    });
    filterInstalled_ = true;
  }
}

void Rekko::update() {
  // The blocks of a finished recording go back a few at a time (2 MB a frame), never in one go.
  dataQ_->releaseRetired(6);
  if (!dataQ_->capturing()) return;
  dataQ_->topUp();
  if (dataQ_->dropped() > reportedDrops_) {
    reportedDrops_ = dataQ_->dropped();
    Log::warning("Rekko: " + std::to_string(reportedDrops_) + " audio buffers missed the recording (no room ready)");
  }
}

void Rekko::onDestroy() {
  if (Handle<Rekko>& Instance = shared(world()).Instance; Instance.get() == this) {
    Instance = {};
    if (filterInstalled_)
      if (auto* audio = world().services().get<AudioEngine>()) audio->setOutputFilter(nullptr);
  }
}

// ---------------------------------------------------------------- recording

std::int64_t Rekko::secondsToSamples(double seconds) { return std::llround(seconds * kAudioOutputRate); }

std::int64_t Rekko::recordSamples() const { return secondsToSamples(world().time().time) - sampleStartRecord_; }

float Rekko::recordTime() const { return static_cast<float>(static_cast<double>(recordSamples()) / kAudioOutputRate); }

void Rekko::StartAudioListenerRecording() {
  if (audioListenerActive) {
    Log::info("Cannot record multiple things at once, stop current recording to try again");
    return;
  }
  audioListenerActive = true;
  reportedDrops_ = 0;
  dataQ_->startCapture();
  shared(world()).OnStartRecourd.invoke(true);
  timeStartRecord = static_cast<float>(world().time().time);
  sampleStartRecord_ = secondsToSamples(world().time().time);
}

void Rekko::PauseAudioListenerRecording() { dataQ_->stopCapture(); }

void Rekko::ClearAudioListenerRecording() {
  if (!audioListenerActive) return;
  dataQ_->stopCapture();
  audioListenerActive = false;
  shared(world()).OnStartRecourd.invoke(false);
  dataQ_->clear();
}

std::string Rekko::CheckFileName(const std::string& input) const {
  const DataFolder* folder = world().services().get<DataFolder>();
  return names::uniqueName(input, [folder](const std::string& stem) { return folder && folder->exists(stem + ".wav"); });
}

void Rekko::StopAudioListenerRecording(const std::string& fileName, ClipCallback callBackFunction, Object* popUp,
                                       FailureCallback onFailure) {
  if (!audioListenerActive) {
    Log::info("Cannot stop a recording before it has started");
    return;
  }
  if (fileName.empty()) {
    Log::info("StopAudioRecording requires fileName length greater than 0");
    return;
  }
  // The name becomes a file name: one that would leave the data folder or make an unusable file
  // is refused here too, and the recording stays active.
  if (const std::string why = names::problemWith(fileName); !why.empty()) {
    Log::error("Rekko: cannot save a recording as \"" + fileName + "\": " + why);
    return;
  }
  const std::string finalName = CheckFileName(fileName);

  audioListenerActive = false;
  shared(world()).OnStartRecourd.invoke(false);
  if (popUp) popUp->setActive(true);
  dataQ_->stopCapture();

  const bool written = writeFile(finalName);
  dataQ_->clear();
  if (!written) {
    if (onFailure) onFailure(SaveStep::Write, "the disk refused to write it");
    return;
  }
  if (callBackFunction) startRoutine(LoadClip(finalName, std::move(callBackFunction), "wav", std::move(onFailure)));
}

bool Rekko::writeFile(const std::string& finalName) {
  const DataFolder* folder = world().services().get<DataFolder>();
  const auto path = folder ? folder->resolve(finalName + ".wav") : std::nullopt;
  if (!path) {
    Log::error("Rekko: no data folder to write \"" + finalName + ".wav\" in");
    return false;
  }
  Log::info(path->string());
  const auto* audio = world().services().get<AudioEngine>();
  const int rate = audio ? audio->outputRate() : kAudioOutputRate;
  // Written under a temporary name and renamed once whole and on the disk: a full disk or a
  // kill leaves no file under the recording's name with a header never filled in, and a failed
  // write takes its temporary file away instead of leaving it to keep the disk full.
  const std::string wavName = finalName + ".wav";
  const std::string writing = wavName + kWritingSuffix;
  // The lock, held until the file has its name, tells another instance starting meanwhile that
  // this temporary file is being written, not left over.
  DataFile file = folder->create(writing);
  if (file) file.tryLock();
  bool ok = file && wav::writeSamples(file, *dataQ_, rate, 2) && file.flush();
  ok = ok && folder->rename(writing, wavName);
  file.close();
  if (!ok) {
    folder->remove(writing);
    Log::error("Rekko: cannot write " + path->string());
  }
  return ok;
}

// ---------------------------------------------------------------- read-back

void Rekko::GetAudioClipFromFile(const std::string& fileName, ClipCallback callBackFunction, const std::string& fileType) {
  if (fileType != "wav" && fileType != "mp3" && fileType != "ogg") return;
  startRoutine(LoadClip(fileName, std::move(callBackFunction), fileType));
}

Routine Rekko::LoadClip(std::string fileName, ClipCallback callBackFunction, std::string fileType,
                        FailureCallback onFailure) {
  World& w = World::get();
  const DataFolder* folder = w.services().get<DataFolder>();
  WebRequests* web = w.services().get<WebRequests>();
  if (!folder || !web) {
    Log::error("Error downloading audio: no local file requests in this world");
    if (onFailure) onFailure(SaveStep::ReadBack, "no local file requests");
    co_return;
  }
  // The address is percent-encoded, so a name with "%", "#" or spaces reads back the same file.
  // An address names an absolute path, also when the folder was given relative (--data-dir data).
  const std::string url =
      names::fileUrl((std::filesystem::absolute(folder->path()) / (fileName + "." + fileType)).string());
  std::shared_ptr<WebRequest> request = web->getAudio(url);
  co_await request->untilDone();
  std::string error = request->error();
  std::shared_ptr<const AudioClip> clip;
  if (request->succeeded()) {
    const auto* audio = w.services().get<AudioEngine>();
    // The file's own header says what it holds; decoding follows it whatever the type given.
    clip = AudioClip::decode(fileName, request->bytes(), error,
                                    audio ? audio->outputRate() : kAudioOutputRate);
  }
  request.reset();
  if (!clip) {
    Log::error("Error downloading audio: " + error);
    if (onFailure) onFailure(SaveStep::ReadBack, error);
    co_return;
  }
  if (callBackFunction) callBackFunction(std::move(clip), fileName);
}

void Rekko::describe(TypeBuilder<Rekko>& b) {
  b.field("headerSize", &Rekko::headerSize);
  b.field("recorder", &Rekko::recorder);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("StartAudioListenerRecording", &Rekko::StartAudioListenerRecording);
  b.op("PauseAudioListenerRecording", &Rekko::PauseAudioListenerRecording);
  b.op("ClearAudioListenerRecording", &Rekko::ClearAudioListenerRecording);
}

}  // namespace vrinko::game

using vrinko::game::Rekko;
VRINKO_COMPONENT(Rekko)

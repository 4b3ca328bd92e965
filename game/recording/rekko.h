#pragma once
// Rekko: the one component that hears the game's whole mixed output.
//
// While a recording runs it appends every buffer of the final mix (the audio engine's output
// filter, on the audio thread) to dataQ; on request it writes the samples to a 16-bit PCM WAV
// file named after the recording in the data folder, then reads the finished file back as a clip
// through the engine's local-file audio request. It knows nothing of buttons, popups or the saved
// list: the recording controller on the same object (recorder) drives it.
//
// The object comes from the template "Rekko", survives every scene change and is made by Init(),
// which every screen calls when it is created. States: Idle -> Capturing (audioListenerActive,
// recOutput) -> Paused (audioListenerActive only) -> Idle by Stop (written) or Clear (dropped).
//
// Threads: the audio thread only copies whole buffers into space the main thread made ready
// beforehand (see CaptureQueue); it never waits for the main thread and never allocates.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/recording/capture_queue.h"
#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class AudioClip;
class World;
}  // namespace vrinko

namespace vrinko::game {

class RecorderManager;

class Rekko : public Component {
 public:
  using ClipCallback = std::function<void(std::shared_ptr<const AudioClip>, std::string)>;
  // Where a save stopped short of a clip: the file could not be written, or not read back.
  enum class SaveStep { Write, ReadBack };
  // Told why a save did not end with a clip.
  using FailureCallback = std::function<void(SaveStep, std::string)>;
  // A recording is written under its name plus this, and renamed to its name once whole: a file
  // with it is one whose writing was cut short, and is removed at the next start.
  static constexpr const char* kWritingSuffix = ".writing";

  // What the whole run shares: the live capture component, and the notification raised with
  // true when a recording starts, false when it is written or discarded.
  struct Shared {
    Handle<Rekko> Instance;
    Event<bool> OnStartRecourd;
  };
  static Shared& shared(World& w);

  int headerSize = 44;
  bool audioListenerActive = false;
  float timeStartRecord = 0;
  Handle<RecorderManager> recorder;

  Rekko();

  // Re-activates the live instance's object, or creates it from the template "Rekko".
  static void Init(World& w);
  // Deactivates the live instance's object, if any.
  static void Remove(World& w);

  void StartAudioListenerRecording();
  void PauseAudioListenerRecording();
  void ClearAudioListenerRecording();
  // Writes the file under the unique form of fileName; with a callback, reads it back and hands
  // over the clip and the final name. popUp is shown while it works. onFailure (our addition) is
  // told when the file cannot be written or read back.
  void StopAudioListenerRecording(const std::string& fileName, ClipCallback callBackFunction = nullptr,
                                  Object* popUp = nullptr, FailureCallback onFailure = nullptr);
  // Reads fileName.fileType from the data folder as a clip; only "wav", "mp3" and "ogg".
  void GetAudioClipFromFile(const std::string& fileName, ClipCallback callBackFunction, const std::string& fileType);
  // The read-back routine used by both of the above.
  static Routine LoadClip(std::string fileName, ClipCallback callBackFunction, std::string fileType,
                          FailureCallback onFailure = nullptr);
  // The unique name among the data folder's files (see names::uniqueName).
  std::string CheckFileName(const std::string& input) const;

  // Seconds since the recording started (keeps growing while paused).
  float recordTime() const;
  // The same length in output samples, counted on the game clock: the recorder's limits compare
  // whole samples, so a press exactly 24 s in is 24 s whatever time the recording began at.
  std::int64_t recordSamples() const;
  static std::int64_t secondsToSamples(double seconds);
  bool haseActiveRecorder() const { return audioListenerActive; }
  bool recOutput() const { return dataQ_->capturing(); }
  const CaptureQueue& dataQ() const { return *dataQ_; }
  // The audio callback: appends the buffer while capturing (audio thread).
  void OnAudioFilterRead(const float* data, int frames, int channels) { dataQ_->append(data, static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels)); }

  void awake() override;
  void update() override;
  void onDestroy() override;

  static void describe(TypeBuilder<Rekko>& b);

 private:
  bool writeFile(const std::string& finalName);
  std::shared_ptr<CaptureQueue> dataQ_;
  bool filterInstalled_ = false;
  std::int64_t sampleStartRecord_ = 0;  // the game clock at the start, in output samples
  std::uint64_t reportedDrops_ = 0;
};

}  // namespace vrinko::game

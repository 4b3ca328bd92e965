// The audio engine's main-thread side: voice slots, the command queue's overflow, the voice log,
// and the choice of backend.
#include "vrinko/audio/audio_engine.h"

#include <algorithm>
#include <cmath>

#include "audio_clock_time_source.h"
#include "backend.h"
#include "device_output.h"
#include "mixer.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/log.h"

namespace vrinko {

namespace {

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string out = "\"";
  for (char ch : s) {
    // A quote inside a quoted field is written twice, so a"b comes out as "a""b".
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

}  // namespace

// Sets up the slots and the voice log, then one of two outputs: a backend that renders on request
// when offline, or a device that drives the mixer itself. Failures to open a file do not throw;
// the first one is kept in outputError_ and the engine goes on working.
AudioEngine::AudioEngine(const AudioOptions& options)
    : options_(options),
      mixer_(std::make_unique<Mixer>(std::max(1, options.maxVoices))),
      clock_(std::make_shared<CallbackClock>()),
      slots_(static_cast<std::size_t>(std::max(1, options.maxVoices))),
      trailClips_(2 * slots_.size()) {
  freeSlots_.reserve(slots_.size());
  // Filled from the highest index down because slots are taken from the back: with four slots the
  // list is 3, 2, 1, 0 and slot 0 is handed out first.
  for (std::size_t i = slots_.size(); i-- > 0;) freeSlots_.push_back(static_cast<std::uint32_t>(i));
  if (!options_.voiceLogPath.empty()) {
    voiceLog_.open(options_.voiceLogPath, std::ios::out | std::ios::trunc);
    if (voiceLog_)
      voiceLog_ << "sample,clip,object\n";
    else outputError_ = "Cannot write the voice log " + options_.voiceLogPath;
  }
  if (offline()) {
    std::string error;
    backend_ = openOfflineBackend(*mixer_, options_.mixOutPath, kBufferFrames, error);
    // Without its output file the engine still needs a backend, or renderUntil() would do nothing
    // and no voice would ever end. The second attempt does without the requested path, and the
    // error stays on record.
    if (!backend_) {
      if (outputError_.empty()) outputError_ = error;
      backend_ = openOfflineBackend(*mixer_, "", kBufferFrames, error);
    }
  } else {
    const int asked = std::clamp(options_.deviceBufferFrames, kMinDeviceBufferFrames, kMaxDeviceBufferFrames);
    if (asked != options_.deviceBufferFrames)
      Log::warning(str("Audio buffer of ", options_.deviceBufferFrames, " frames is out of range; using ", asked));
    // The growth limit is twice the starting buffer unless one is given: 512 frames may grow to
    // 1024, if kMaxDeviceBufferFrames allows it. It is never below the starting buffer.
    const int most = std::clamp(options_.maxDeviceBufferFrames > 0 ? options_.maxDeviceBufferFrames : 2 * asked, asked,
                                kMaxDeviceBufferFrames);
    // Sized for the largest buffer the device may grow to, so a growth never moves the grid.
    schedulingDelay_ = most + kSchedulingMargin;
    device_ = std::make_unique<DeviceOutput>(*mixer_, *clock_, asked, most);
    Log::info(str("Audio voices start ", schedulingDelay_, " frames (", schedulingDelay_ * 1000 / kAudioOutputRate,
                  " ms) after their call; the buffer may grow to ", most, " frames"));
  }
}

// The output has to be stopped before the filters go, since the mixer uses them through raw
// pointers. Filters already retired were deleted and taken off the list by drainEvents(); the loop
// frees the rest.
AudioEngine::~AudioEngine() {
  shutdown();
  for (OutputFilter* f : filters_) delete f;
}

// Runs once; later calls return at once. The outputs stop first, then the last events are drained
// while the voice log is still open, because draining may add rows to it.
void AudioEngine::shutdown() {
  if (shutDown_) return;
  if (backend_) backend_->stop();
  if (device_) device_->stop();
  shutDown_ = true;
  // Only the mixer's last news: players are not asked anything now, since this may run while
  // the world that holds them is being taken down.
  drainEvents();
  players_.clear();
  if (voiceLog_.is_open()) {
    // Closing writes out whatever is still buffered, so a full disk may show only here; the stream
    // has to be tested after it.
    voiceLog_.close();
    if (!voiceLog_ && outputError_.empty())
      outputError_ = "The voice log " + options_.voiceLogPath + " could not be written in full";
  }
  if (backend_ && outputError_.empty()) outputError_ = backend_->writeError();
  if (lateStarts_ > 0) Log::warning(str(lateStarts_, " voices started late in all"));
}

std::string AudioEngine::outputError() const {
  if (!outputError_.empty()) return outputError_;
  // A voice log row that did not fit on the disk shows as the stream's failure.
  if (voiceLog_.is_open() && !voiceLog_)
    return "The voice log " + options_.voiceLogPath + " could not be written in full";
  return {};
}

// Turns game time into an output sample. With a due time of 2.5 s, an origin of 4800 and a delay
// of 1500 frames, the result is 120000 + 4800 + 1500 = 126300.
std::int64_t AudioEngine::scheduleSample() const {
  return std::llround(dueTime() * kAudioOutputRate) + clock_->origin.load(std::memory_order_acquire) +
         schedulingDelay_;
}

std::int64_t AudioEngine::renderedSamples() const { return mixer_->renderedFrames(); }

int AudioEngine::deviceBufferFrames() const { return device_ ? device_->bufferFrames() : 0; }

int AudioEngine::underruns() const { return device_ ? device_->underruns() : 0; }

std::unique_ptr<TimeSource> AudioEngine::makeTimeSource() {
  // The time source shares ownership of clock_ and stores in it the origin that scheduleSample()
  // adds back.
  return std::make_unique<AudioClockTimeSource>(clock_, kAudioOutputRate, device_ ? device_->bufferFrames() : kBufferFrames);
}

// Once one command has overflowed, later ones must queue behind it even if the mixer has room
// again, or a voice's Stop could overtake its Start.
void AudioEngine::post(const MixerCommand& c) {
  if (!overflow_.empty() || !mixer_->post(c)) overflow_.push_back(c);
}

void AudioEngine::setListenerVolume(float v) {
  listenerVolume_ = v;
  MixerCommand c;
  c.kind = MixerCommand::Kind::ListenerVolume;
  c.value = v;
  // Changes land in the order made even when callbacks of one frame have earlier due times.
  listenerAt_ = std::max(listenerAt_, scheduleSample());
  c.at = listenerAt_;
  post(c);
}

// The mixer gets a raw pointer while filters_ keeps ownership. A replaced filter may still be
// running on the audio thread, so it is deleted only when drainEvents() receives its FilterRetired
// event.
void AudioEngine::setOutputFilter(OutputFilter filter) {
  // Replaced filters stay in the list until their events are drained. With 129 held, a further
  // change is refused, and so is a removal.
  if (filters_.size() > 128) {
    Log::error("Audio output filter changed too often; change ignored");
    return;
  }
  MixerCommand c;
  c.kind = MixerCommand::Kind::Filter;
  c.at = 0;  // from the next buffer
  if (filter) {
    c.filter = new OutputFilter(std::move(filter));
    filters_.push_back(c.filter);
  }
  post(c);
}

// Claims a slot and posts a Start for it. The result is an empty VoiceId when there is no clip,
// after shutdown, or when every slot is taken.
VoiceId AudioEngine::startVoice(const VoiceSpec& spec) {
  if (!spec.clip || shutDown_) return {};
  // Voices that have ended give their slots back only when their events are drained, so pumping
  // may free one.
  if (freeSlots_.empty()) pump();
  if (freeSlots_.empty()) {
    Log::warning(str("All ", slots_.size(), " voices are in use; \"", spec.clip->name(), "\" not played"));
    return {};
  }
  const std::uint32_t index = freeSlots_.back();
  freeSlots_.pop_back();
  Slot& s = slots_[index];
  s.inUse = true;
  s.stopped = false;
  // A new generation makes handles from the slot's earlier use fail live().
  ++s.generation;
  if (s.generation == 0) ++s.generation;  // 0 means "no voice"
  s.lastAt = spec.at;
  s.startAt = spec.at;
  // Keeps the earliest start from a clip's beginning, with -1 for none: starts at 9600 and then
  // 9000 leave 9000. pump() passes it to the device and resets it.
  if (spec.offset == 0 && (boundaryThisFrame_ < 0 || spec.at < boundaryThisFrame_)) boundaryThisFrame_ = spec.at;
  // The command carries bare sample pointers, so this reference keeps the samples in memory until
  // the voice's Ended event.
  s.clip = spec.clip;
  s.objectPath = spec.objectPath;
  mixer_->presetPosition(index, spec.offset);

  MixerCommand c;
  c.kind = MixerCommand::Kind::Start;
  c.slot = index;
  c.generation = s.generation;
  c.at = spec.at;
  // Normally in memory already (prefetched when its performer came on); otherwise read now, before
  // the voice is timed on the audio thread.
  spec.clip->ensureLoaded();
  // At most one of the two pointers is set, depending on the clip's sample format.
  c.data = spec.clip->floatSamples();
  c.pcm16 = spec.clip->pcm16Samples();
  c.frames = spec.clip->samples();
  c.channels = spec.clip->channels();
  c.offset = spec.offset;
  c.volume = spec.volume;
  c.mute = spec.mute;
  c.ignoreListener = spec.ignoreListener;
  c.loop = spec.loop;
  c.seamless = spec.clip->seamlessLoop();
  c.tail = spec.clip->tailSamples();
  c.owner = spec.owner;
  post(c);
  return {index, s.generation};
}

bool AudioEngine::live(VoiceId v) const {
  if (!v || v.slot >= slots_.size()) return false;
  const Slot& s = slots_[v.slot];
  return s.inUse && s.generation == v.generation;
}

// A slot stays live until its Ended event is drained. This turns false sooner, as soon as a stop
// is requested or the mixer has marked the generation as ended.
bool AudioEngine::voiceActive(VoiceId v) const {
  return live(v) && !slots_[v.slot].stopped && mixer_->endedGeneration(v.slot) != v.generation;
}

std::int64_t AudioEngine::voicePosition(VoiceId v) const {
  return voiceActive(v) ? mixer_->voicePosition(v.slot) : 0;
}

// The caller must have checked the handle, since the slot is indexed without a test. For a voice
// starting at 5000, a pause asked for at 4800 is sent for 5000.
void AudioEngine::timed(VoiceId v, MixerCommand& c, std::int64_t at) {
  Slot& s = slots_[v.slot];
  // Never before the voice's start or an earlier command: a voice hears its commands in order.
  s.lastAt = std::max(s.lastAt, at);
  c.slot = v.slot;
  c.generation = v.generation;
  c.at = s.lastAt;
  post(c);
}

void AudioEngine::stopVoice(VoiceId v, std::int64_t at) {
  if (!voiceActive(v)) return;
  // From here on calls with this handle do nothing, but the slot stays taken until the mixer
  // reports the end.
  slots_[v.slot].stopped = true;
  MixerCommand c;
  c.kind = MixerCommand::Kind::Stop;
  // A stop before the start sample cancels the voice (the mixer sees it before the start).
  c.slot = v.slot;
  c.generation = v.generation;
  c.at = at;
  post(c);
}

void AudioEngine::pauseVoice(VoiceId v, std::int64_t at) {
  if (!voiceActive(v)) return;
  MixerCommand c;
  c.kind = MixerCommand::Kind::Pause;
  timed(v, c, at);
}

void AudioEngine::resumeVoice(VoiceId v, std::int64_t at) {
  if (!voiceActive(v)) return;
  MixerCommand c;
  c.kind = MixerCommand::Kind::Resume;
  timed(v, c, at);
}

// All four values are sent together, so a caller changing one must pass the current value of the
// others.
void AudioEngine::setVoiceParams(VoiceId v, float volume, bool mute, bool ignoreListener, bool loop,
                                 std::int64_t at) {
  if (!voiceActive(v)) return;
  MixerCommand c;
  c.kind = MixerCommand::Kind::SetParams;
  c.volume = volume;
  c.mute = mute;
  c.ignoreListener = ignoreListener;
  c.loop = loop;
  timed(v, c, at);
}

void AudioEngine::seekVoice(VoiceId v, std::int64_t frame, std::int64_t at) {
  if (!voiceActive(v)) return;
  mixer_->presetPosition(v.slot, frame);
  MixerCommand c;
  c.kind = MixerCommand::Kind::Seek;
  c.offset = frame;
  timed(v, c, at);
}

// Trails are addressed by owner because they can outlast the voice and slot they came from, which
// leaves no VoiceId to reach them by.
void AudioEngine::setOwnerTrailParams(std::uint32_t owner, float volume, bool mute, bool ignoreListener,
                                      std::int64_t at) {
  if (owner == 0 || shutDown_) return;
  MixerCommand c;
  c.kind = MixerCommand::Kind::OwnerParams;
  c.owner = owner;
  c.volume = volume;
  c.mute = mute;
  c.ignoreListener = ignoreListener;
  c.at = at;
  post(c);
}

void AudioEngine::stopOwnerTrails(std::uint32_t owner, std::int64_t at) {
  if (owner == 0 || shutDown_) return;
  MixerCommand c;
  c.kind = MixerCommand::Kind::OwnerStop;
  c.owner = owner;
  c.at = at;
  post(c);
}

// Overflowed commands go in first so that they reach the mixer before rendering passes their
// samples. With device output there is no backend and this does nothing.
void AudioEngine::renderUntil(std::int64_t sample) {
  if (shutDown_ || !backend_) return;
  while (!overflow_.empty() && mixer_->post(overflow_.front())) overflow_.pop_front();
  backend_->renderUntil(sample);
  pump();
}

std::uint32_t AudioEngine::addPlayer(AudioPlayer* p) {
  players_.emplace_back(p);
  if (++lastOwner_ == 0) ++lastOwner_;  // 0 means "no owner"
  return lastOwner_;
}

// Events are drained before the device is pumped so that the count of active voices is current.
void AudioEngine::pump() {
  while (!overflow_.empty() && mixer_->post(overflow_.front())) overflow_.pop_front();
  drainEvents();
  if (device_) device_->pump(boundaryThisFrame_, activeVoiceCount() == 0);
  boundaryThisFrame_ = -1;
  // Handles of destroyed players must go before the loop below dereferences each one.
  std::erase_if(players_, [](const Handle<AudioPlayer>& h) { return !h; });
  for (const Handle<AudioPlayer>& h : players_) h->syncFields();
}

void AudioEngine::drainEvents() {
  MixerEvent e;
  bool logged = false;
  while (mixer_->poll(e)) {
    switch (e.kind) {
      case MixerEvent::Kind::Started:
        // Compared with the sample asked for: a voice due at 5000 that started at 5256 is 256
        // frames late. Only the first is logged here; shutdown() reports the total.
        if (live({e.slot, e.generation}) && e.sample > slots_[e.slot].startAt) {
          if (lateStarts_++ == 0)
            Log::warning(str("A voice (\"", slots_[e.slot].clip->name(), "\") started ", e.sample - slots_[e.slot].startAt,
                             " frames late; further late starts are counted"));
        }
        if (voiceLog_ && live({e.slot, e.generation})) {
          const Slot& s = slots_[e.slot];
          voiceLog_ << e.sample << ',' << csvField(s.clip->name()) << ',' << csvField(s.objectPath) << '\n';
          logged = true;
        }
        break;
      case MixerEvent::Kind::Ended:
        if (live({e.slot, e.generation})) {
          Slot& s = slots_[e.slot];
          // The clip is released here and not in stopVoice(), because the mixer still reads its
          // samples during the fade-out.
          s.inUse = false;
          s.clip.reset();
          s.objectPath.clear();
          freeSlots_.push_back(e.slot);
        }
        break;
      case MixerEvent::Kind::TrailStarted:
        // Sent before the voice's own end, so its slot still holds the clip.
        if (e.trail < trailClips_.size() && live({e.slot, e.generation})) trailClips_[e.trail] = slots_[e.slot].clip;
        break;
      case MixerEvent::Kind::TrailEnded:
        if (e.trail < trailClips_.size()) trailClips_[e.trail].reset();
        break;
      case MixerEvent::Kind::FilterRetired:
        // Taken off the list before deletion, so the destructor cannot delete it a second time.
        std::erase(filters_, e.filter);
        delete e.filter;
        break;
    }
  }
  // Rows reach the file every frame, so a session that dies still leaves its log behind.
  if (logged) voiceLog_.flush();
}

}  // namespace vrinko

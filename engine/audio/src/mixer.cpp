// The audio thread's side of the engine. See mixer.h for the rules it keeps.
#include "mixer.h"

#include <algorithm>
#include <cmath>

#include "vrinko/audio/master_bus.h"

namespace vrinko {

namespace {

// Inner loops work on runs of kLane floats with a fixed trip count, which the compiler turns
// into vector code at the project's optimisation level; the tail runs one sample at a time.
constexpr int kLane = 16;

inline float sampleValue(float s) { return s; }
inline float sampleValue(std::int16_t s) { return static_cast<float>(s) * kPcm16Scale; }

// Adds `frames` frames of a clip to the stereo output at gain g.
void addClip(float* __restrict out, const float* __restrict src, std::int64_t frames, int srcChannels, float g) {
  if (srcChannels == 2) {
    const std::int64_t n = 2 * frames;
    std::int64_t i = 0;
    for (; i + kLane <= n; i += kLane)
      for (int k = 0; k < kLane; ++k) out[i + k] += g * src[i + k];
    for (; i < n; ++i) out[i] += g * src[i];
  } else {
    for (std::int64_t i = 0; i < frames; ++i) {
      const float s = g * src[i];
      out[2 * i] += s;
      out[2 * i + 1] += s;
    }
  }
}

// The same for 16-bit samples, converted on the way to exactly the floats the clip would hold
// as a float clip (scaling by a power of two is exact).
void addClip(float* __restrict out, const std::int16_t* __restrict src, std::int64_t frames, int srcChannels,
             float g) {
  if (srcChannels == 2) {
    const std::int64_t n = 2 * frames;
    std::int64_t i = 0;
    for (; i + kLane <= n; i += kLane)
      for (int k = 0; k < kLane; ++k) out[i + k] += g * (static_cast<float>(src[i + k]) * kPcm16Scale);
    for (; i < n; ++i) out[i] += g * (static_cast<float>(src[i]) * kPcm16Scale);
  } else {
    for (std::int64_t i = 0; i < frames; ++i) {
      const float s = g * (static_cast<float>(src[i]) * kPcm16Scale);
      out[2 * i] += s;
      out[2 * i + 1] += s;
    }
  }
}

// The same under a gain ramp that reaches `target` `left` frames from here, `step` a frame:
// counted back from the target, so the ramp's last frame gets exactly the target (a fade-out ends
// on 0, never a hair below or above it). Rare (a few milliseconds around a change), so kept simple.
template <class Sample>
void addClipRamp(float* __restrict out, const Sample* __restrict src, std::int64_t frames, int srcChannels,
                 float target, float step, std::int64_t left) {
  for (std::int64_t i = 0; i < frames; ++i) {
    const float g = target - step * static_cast<float>(left - i - 1);
    if (srcChannels == 2) {
      out[2 * i] += g * sampleValue(src[2 * i]);
      out[2 * i + 1] += g * sampleValue(src[2 * i + 1]);
    } else {
      const float s = g * sampleValue(src[i]);
      out[2 * i] += s;
      out[2 * i + 1] += s;
    }
  }
}

// The master bus over a buffer: runs that stay below the knee (nearly all of them) are a plain
// multiply; only a run with a peak goes through the soft knee sample by sample.
void masterBusBuffer(float* buf, int n) {
  int i = 0;
  for (; i + kLane <= n; i += kLane) {
    float peak = 0;
    for (int k = 0; k < kLane; ++k) peak = std::max(peak, std::fabs(buf[i + k]));
    if (peak * kMasterHeadroom <= kMasterKnee) {
      for (int k = 0; k < kLane; ++k) buf[i + k] *= kMasterHeadroom;
    } else {
      for (int k = 0; k < kLane; ++k) buf[i + k] = masterBus(buf[i + k]);
    }
  }
  for (; i < n; ++i) buf[i] = masterBus(buf[i]);
}

}  // namespace

Mixer::Mixer(int maxVoices)
    : voices_(static_cast<std::size_t>(maxVoices)),
      // One trail per voice covers a tail under every voice, with as many again for pauses and
      // seeks fading out; when all are in use a tail is dropped (its voice still ends on time).
      trails_(2 * static_cast<std::size_t>(maxVoices)),
      status_(std::make_unique<Status[]>(static_cast<std::size_t>(maxVoices))),
      commands_(8192),
      // Each voice sends at most two events (started, ended) before its slot can be reused, and
      // each trail two (started, ended) before it can be, so the ring cannot fill; the extra room
      // is for retired filters, which the engine caps.
      events_(2 * static_cast<std::size_t>(maxVoices) + 2 * 2 * static_cast<std::size_t>(maxVoices) + 256) {
  pending_.reserve(kMaxPending);
}

void Mixer::emit(const MixerEvent& e) { events_.push(e); }

Mixer::Voice* Mixer::startTrail(const Voice& v, std::uint32_t slot) {
  // Trails may come thick and fast (a clip with a very short loop and a tail, looping), but they
  // never take the room the voices' own events need: a lost end would leak a voice's slot.
  const std::size_t voiceRoom = 2 * voices_.size() + 256;
  if (events_.capacity() - events_.sizeApprox() < voiceRoom + 2) return nullptr;
  for (std::uint32_t i = 0; i < trails_.size(); ++i) {
    Voice& t = trails_[i];
    if (t.state != State::Free) continue;
    t = v;
    t.state = State::Playing;
    t.tail = 0;
    t.wrapped = false;
    t.pausedFrom = 0;
    t.mixedAt = -1;
    ++trailsInUse_;
    emit({MixerEvent::Kind::TrailStarted, slot, v.generation, 0, nullptr, i});
    return &t;
  }
  return nullptr;
}

void Mixer::endTrail(Voice& t) {
  t.state = State::Free;
  --trailsInUse_;
  emit({MixerEvent::Kind::TrailEnded, 0, 0, 0, nullptr, static_cast<std::uint32_t>(&t - trails_.data())});
}

template <class F>
void Mixer::forOwnerTrails(const Voice& v, F&& f) {
  forOwnerTrails(v.owner, std::forward<F>(f));
}

template <class F>
void Mixer::forOwnerTrails(std::uint32_t owner, F&& f) {
  if (owner == 0) return;
  for (Voice& t : trails_)
    if (t.state != State::Free && t.owner == owner && !t.stopping) f(t);
}

void Mixer::takeCommands() {
  // Compact first so the reserved capacity is never exceeded (no allocation here).
  if (pendingHead_ > 0) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingHead_));
    pendingHead_ = 0;
  }
  MixerCommand c;
  while (pending_.size() < static_cast<std::size_t>(kMaxPending) && commands_.pop(c)) {
    // Stable insertion by sample: commands for the same sample keep the order they were posted.
    auto it = pending_.end();
    while (it != pending_.begin() && (it - 1)->at > c.at) --it;
    pending_.insert(it, c);
  }
}

void Mixer::endVoice(std::uint32_t slot, std::int64_t sample) {
  Voice& v = voices_[slot];
  v.state = State::Free;
  status_[slot].position.store(0, std::memory_order_release);
  status_[slot].ended.store(v.generation, std::memory_order_release);
  emit({MixerEvent::Kind::Ended, slot, v.generation, sample, nullptr});
}

void Mixer::apply(const MixerCommand& c, std::int64_t now) {
  const std::int64_t late = now - c.at;  // > 0 only for commands that reached us after their sample
  if (c.kind == MixerCommand::Kind::ListenerVolume) {
    listenerVolume_ = c.value;
    for (auto* pool : {&voices_, &trails_})
      for (Voice& v : *pool)
        if (v.state != State::Free && !v.ignoreListener && !v.stopping) retarget(v, kGainRampFrames);
    return;
  }
  if (c.kind == MixerCommand::Kind::Filter) {
    OutputFilter* old = filter_;
    filter_ = c.filter;
    if (old) emit({MixerEvent::Kind::FilterRetired, 0, 0, now, old});
    return;
  }
  // A player's word to the tails of its loops, which ring on after their voices have ended: a
  // tail whose voice ended on this very sample, or before, hears no voice's command any more.
  if (c.kind == MixerCommand::Kind::OwnerParams) {
    forOwnerTrails(c.owner, [&](Voice& t) {
      t.volume = c.volume;
      t.mute = c.mute;
      t.ignoreListener = c.ignoreListener;
      retarget(t, kGainRampFrames);
    });
    return;
  }
  if (c.kind == MixerCommand::Kind::OwnerStop) {
    forOwnerTrails(c.owner, [&](Voice& t) {
      t.stopping = true;
      retarget(t, kFadeFrames);
    });
    return;
  }
  if (c.slot >= voices_.size()) return;
  Voice& v = voices_[c.slot];
  if (c.kind == MixerCommand::Kind::Start) {
    v.generation = c.generation;
    if (v.cancelled == c.generation) {  // stopped before it began: it never sounds
      endVoice(c.slot, now);
      return;
    }
    v.data = c.data;
    v.pcm16 = c.pcm16;
    v.frames = c.frames;
    v.channels = c.channels;
    v.volume = c.volume;
    v.mute = c.mute;
    v.ignoreListener = c.ignoreListener;
    v.loop = c.loop;
    v.tail = c.seamless ? std::max<std::int64_t>(c.tail, 0) : 0;
    v.wrapped = c.seamless && v.tail == 0;
    v.owner = c.owner;
    v.stopping = false;
    // A loop over its whole clip starts inside its own wrapped tail, so it comes in over a short
    // fade; any other clip (a loop with its tail kept apart included) starts at full gain, as it
    // was made to.
    v.gain = v.wrapped ? 0.0f : targetGain(v);
    v.rampLeft = 0;
    retarget(v, kFadeFrames);
    // A late voice starts that many samples into its clip, so it stays on the grid.
    std::int64_t pos = c.offset + std::max<std::int64_t>(late, 0);
    if (v.frames > 0 && pos >= v.frames && v.loop) pos %= v.frames;
    if (v.frames <= 0 || pos >= v.frames) {
      endVoice(c.slot, now);
      return;
    }
    v.position = pos;
    v.state = State::Playing;
    emit({MixerEvent::Kind::Started, c.slot, c.generation, now, nullptr});
    return;
  }
  if (c.kind == MixerCommand::Kind::Stop && (v.state == State::Free || v.generation != c.generation)) {
    v.cancelled = c.generation;  // its Start is still waiting for its sample
    return;
  }
  if (v.state == State::Free || v.generation != c.generation) return;
  // What leaves the voice's place fades out on a trail while the voice holds still (a pause) or
  // fades in at its new place (a seek).
  auto fadeOutHere = [&] {
    if (v.state != State::Playing || (v.gain == 0.0f && v.rampLeft == 0)) return;
    if (Voice* t = startTrail(v, c.slot)) {
      t->owner = 0;  // fading out already: nothing more to follow
      t->loop = v.loop || v.wrapped;
      t->frames = v.loop || v.wrapped ? v.frames : v.frames + v.tail;
      t->stopping = true;
      retarget(*t, kFadeFrames);
      if (c.kind == MixerCommand::Kind::Pause) t->pausedFrom = c.slot + 1;
    }
  };
  switch (c.kind) {
    case MixerCommand::Kind::Stop:
      forOwnerTrails(v, [&](Voice& t) {
        t.stopping = true;
        retarget(t, kFadeFrames);
      });
      if (v.state == State::Paused || v.gain == 0.0f) {  // silent already: nothing to fade
        endVoice(c.slot, now);
      } else if (!v.stopping) {
        v.stopping = true;
        retarget(v, kFadeFrames);
      }
      break;
    case MixerCommand::Kind::Pause:
      if (v.state != State::Playing) break;
      fadeOutHere();
      v.state = State::Paused;
      // The tails of its loops die away rather than wait: a decay held and let go later would
      // come back out of nowhere.
      forOwnerTrails(v, [&](Voice& t) {
        t.stopping = true;
        retarget(t, kFadeFrames);
      });
      break;
    case MixerCommand::Kind::Resume: {
      if (v.state != State::Paused) break;
      v.state = State::Playing;
      // Resumed on the very sample of its pause: the fade-out has not begun, so the voice simply
      // goes on at the gain it had.
      for (Voice& t : trails_) {
        if (t.state != State::Free && t.pausedFrom == c.slot + 1 && t.generation == v.generation &&
            t.position == v.position && t.rampLeft == kFadeFrames) {
          endTrail(t);
          return;
        }
      }
      v.gain = 0.0f;
      v.rampLeft = 0;
      retarget(v, v.stopping ? 0 : kFadeFrames);
      break;
    }
    case MixerCommand::Kind::SetParams:
      v.volume = c.volume;
      v.mute = c.mute;
      v.ignoreListener = c.ignoreListener;
      v.loop = c.loop;
      if (!v.stopping) retarget(v, kGainRampFrames);
      forOwnerTrails(v, [&](Voice& t) {
        t.volume = c.volume;
        t.mute = c.mute;
        t.ignoreListener = c.ignoreListener;
        retarget(t, kGainRampFrames);
      });
      break;
    case MixerCommand::Kind::Seek: {
      std::int64_t pos = std::max<std::int64_t>(c.offset, 0);
      if (pos >= v.frames && v.loop) pos %= v.frames;
      if (pos >= v.frames) {
        fadeOutHere();
        endVoice(c.slot, now);
      } else if (pos != v.position) {
        fadeOutHere();
        v.position = pos;
        if (v.state == State::Playing && !v.stopping) {
          v.gain = 0.0f;
          v.rampLeft = 0;
          retarget(v, kFadeFrames);
        }
      }
      break;
    }
    default:
      break;
  }
}

float Mixer::targetGain(const Voice& v) const {
  if (v.stopping || v.mute) return 0.0f;
  return v.volume * (v.ignoreListener ? 1.0f : listenerVolume_);
}

// Sets the voice ramping from its present gain to its target over `frames` frames (at once when
// it is there already). A change in the middle of a ramp starts a new ramp from where it got to.
void Mixer::retarget(Voice& v, std::int64_t frames) {
  v.target = targetGain(v);
  if (v.target == v.gain || frames <= 0) {
    v.gain = v.target;
    v.rampLeft = 0;
    return;
  }
  v.rampLeft = frames;
  v.rampStep = (v.target - v.gain) / static_cast<float>(frames);
}

void Mixer::mixSegment(float* out, int frames, std::int64_t segStart) {
  for (std::uint32_t slot = 0; slot < voices_.size(); ++slot)
    if (voices_[slot].state == State::Playing) mixVoice(voices_[slot], out, frames, segStart, slot);
  // Most of the time no trail sounds, or a few: the scan stops once it has seen them all.
  std::size_t seen = 0;
  const std::size_t inUse = trailsInUse_;
  for (std::size_t i = 0; i < trails_.size() && seen < inUse; ++i) {
    Voice& t = trails_[i];
    if (t.state == State::Free) continue;
    ++seen;
    if (t.state != State::Playing || t.mixedAt == segStart) continue;  // begun in this segment: mixed
    mixVoice(t, out, frames, segStart, -static_cast<std::int64_t>(i) - 1);
  }
}

void Mixer::mixVoice(Voice& v, float* out, std::int64_t frames, std::int64_t segStart, std::int64_t slot) {
  const bool trail = slot < 0;
  // A muted voice keeps moving through its clip; it only adds nothing.
  std::int64_t done = 0;
  while (done < frames) {
    std::int64_t chunk = std::min<std::int64_t>(frames - done, v.frames - v.position);
    float* dst = out + 2 * done;
    if (v.rampLeft > 0) {
      chunk = std::min(chunk, v.rampLeft);
      if (v.pcm16)
        addClipRamp(dst, v.pcm16 + v.position * v.channels, chunk, v.channels, v.target, v.rampStep, v.rampLeft);
      else
        addClipRamp(dst, v.data + v.position * v.channels, chunk, v.channels, v.target, v.rampStep, v.rampLeft);
      v.rampLeft -= chunk;
      v.gain = v.target - v.rampStep * static_cast<float>(v.rampLeft);
    } else if (v.gain != 0.0f) {
      if (v.pcm16) addClip(dst, v.pcm16 + v.position * v.channels, chunk, v.channels, v.gain);
      else addClip(dst, v.data + v.position * v.channels, chunk, v.channels, v.gain);
    }
    v.position += chunk;
    done += chunk;
    if (v.stopping && v.rampLeft == 0) {
      if (trail) endTrail(v);
      else endVoice(static_cast<std::uint32_t>(slot), segStart + done);  // the sample after its last audible frame
      return;
    }
    if (v.position < v.frames) continue;
    if (trail) {
      if (!v.loop) {
        endTrail(v);
        return;
      }
      v.position = 0;
      continue;
    }
    const auto s = static_cast<std::uint32_t>(slot);
    if (v.tail > 0) {
      // Past the loop end: the tail rings on from here, under whatever starts on this sample
      // (this voice's own start again, when it loops). The trail mixes the rest of this segment
      // now, from the frame where it begins.
      if (Voice* t = startTrail(v, s)) {
        t->frames = v.frames + v.tail;
        t->loop = false;
        t->mixedAt = segStart;
        mixVoice(*t, out + 2 * done, frames - done, segStart + done, -(t - trails_.data()) - 1);
      }
    }
    if (v.loop) {
      v.position = 0;
    } else if (v.wrapped) {
      // Its end runs on into its start: keep sounding that while fading out, under whatever
      // starts on this sample.
      v.position = 0;
      if (!v.stopping) {
        v.stopping = true;
        retarget(v, kFadeFrames);
      }
      if (v.rampLeft == 0) {  // silent (muted) already
        endVoice(s, segStart + done);
        return;
      }
    } else {
      endVoice(s, segStart + done);  // the sample after its last frame
      return;
    }
  }
}

void Mixer::renderFrames(float* out, int frames) {
  const std::int64_t blockStart = clock_;
  const std::int64_t blockEnd = clock_ + frames;
  std::fill(out, out + kAudioChannels * static_cast<std::ptrdiff_t>(frames), 0.0f);
  takeCommands();

  std::int64_t cur = blockStart;
  while (true) {
    while (pendingHead_ < pending_.size() && pending_[pendingHead_].at <= cur) {
      apply(pending_[pendingHead_], cur);
      ++pendingHead_;
    }
    std::int64_t segEnd = blockEnd;
    if (pendingHead_ < pending_.size() && pending_[pendingHead_].at < blockEnd) segEnd = pending_[pendingHead_].at;
    mixSegment(out + 2 * (cur - blockStart), static_cast<int>(segEnd - cur), cur);
    cur = segEnd;
    if (cur >= blockEnd) break;
  }

  masterBusBuffer(out, 2 * frames);
  // The filter sees exactly what goes to the output, and may not change its length.
  if (filter_ && *filter_) (*filter_)(out, frames, kAudioChannels);

  for (std::uint32_t slot = 0; slot < voices_.size(); ++slot)
    if (voices_[slot].state != State::Free)
      status_[slot].position.store(voices_[slot].position, std::memory_order_release);
  clock_ = blockEnd;
  rendered_.store(blockEnd, std::memory_order_release);
}

}  // namespace vrinko

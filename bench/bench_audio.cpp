// Audio benchmarks, ours next to SDL_mixer (used here only, as the reference):
//   BM_Mix_Ours / BM_Mix_SdlMixer   16 looping stereo voices at 48 kHz in 512-frame buffers; the
//                                   time of one iteration is the CPU time for one second of audio.
//   BM_Sync_Ours / BM_Sync_SdlMixer voices launched on loop boundaries from a 60 fps game loop, the
//                                   device taking 512-frame buffers; onsets found in the mixed
//                                   output; counter max_onset_error = the largest distance, in
//                                   samples, between a voice's onset and the boundary grid.
//   BM_WorstCallback_Ours           our mixer behind a real SDL device thread (dummy driver) for
//                                   VRINKO_BENCH_SECONDS (default 60) of wall time, with a 60 fps
//                                   game thread starting voices: worst and 99th-percentile
//                                   callback duration against the buffer period.
// SDL_mixer's own device is replaced by a stand-in (SDL_OpenAudioDevice is interposed below) so
// its mixing callback can be called directly and in lockstep, exactly as the device would.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/src/mixer.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_engine.h"

using namespace vrinko;

namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 512;
constexpr int kVoices = 16;
constexpr SDL_AudioDeviceID kStandIn = 0x7ff0;

// --- the SDL device stand-in -------------------------------------------------------------------
bool g_captureNextDevice = false;  // the next SDL_OpenAudioDevice is SDL_mixer's: keep its callback
SDL_AudioCallback g_mixCallback = nullptr;
void* g_mixUserdata = nullptr;

// Timing of a real device's callback (BM_WorstCallback_Ours).
bool g_timeNextDevice = false;
SDL_AudioCallback g_timedCallback = nullptr;
void* g_timedUserdata = nullptr;
std::vector<std::int64_t>* g_durations = nullptr;

template <class Fn>
Fn realSdl(const char* name) {
  void* p = dlsym(RTLD_NEXT, name);
  Fn f = nullptr;
  std::memcpy(&f, &p, sizeof f);
  return f;
}

void SDLCALL timingCallback(void*, Uint8* stream, int len) {
  const auto t0 = std::chrono::steady_clock::now();
  g_timedCallback(g_timedUserdata, stream, len);
  const auto t1 = std::chrono::steady_clock::now();
  if (g_durations && g_durations->size() < g_durations->capacity())
    g_durations->push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
}

}  // namespace

extern "C" {
SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowed) {
  if (g_captureNextDevice) {
    g_captureNextDevice = false;
    g_mixCallback = desired->callback;
    g_mixUserdata = desired->userdata;
    if (obtained) {
      *obtained = *desired;
      obtained->size = static_cast<Uint32>(desired->samples) * desired->channels * sizeof(float);
    }
    return kStandIn;
  }
  using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
  static Open real = realSdl<Open>("SDL_OpenAudioDevice");
  if (g_timeNextDevice) {
    g_timeNextDevice = false;
    SDL_AudioSpec spec = *desired;
    g_timedCallback = spec.callback;
    g_timedUserdata = spec.userdata;
    spec.callback = timingCallback;
    spec.userdata = nullptr;
    return real(device, iscapture, &spec, obtained, allowed);
  }
  return real(device, iscapture, desired, obtained, allowed);
}
void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
  static auto real = realSdl<void (*)(SDL_AudioDeviceID, int)>("SDL_PauseAudioDevice");
  if (dev != kStandIn) real(dev, pause_on);
}
void SDL_LockAudioDevice(SDL_AudioDeviceID dev) {
  static auto real = realSdl<void (*)(SDL_AudioDeviceID)>("SDL_LockAudioDevice");
  if (dev != kStandIn) real(dev);
}
void SDL_UnlockAudioDevice(SDL_AudioDeviceID dev) {
  static auto real = realSdl<void (*)(SDL_AudioDeviceID)>("SDL_UnlockAudioDevice");
  if (dev != kStandIn) real(dev);
}
void SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
  static auto real = realSdl<void (*)(SDL_AudioDeviceID)>("SDL_CloseAudioDevice");
  if (dev != kStandIn) real(dev);
}
}

namespace {

// Sixteen different stereo loops (two seconds of detuned sines), quiet enough that 16 together
// stay inside full scale for both mixers.
std::vector<std::shared_ptr<AudioClip>> makeLoops() {
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (int v = 0; v < kVoices; ++v) {
    std::vector<float> d(2 * 2 * kRate);
    for (int i = 0; i < 2 * kRate; ++i) {
      d[2 * i] = 0.05f * static_cast<float>(std::sin(2 * M_PI * (220.0 + 17 * v) * i / kRate));
      d[2 * i + 1] = 0.05f * static_cast<float>(std::sin(2 * M_PI * (330.0 + 13 * v) * i / kRate));
    }
    clips.push_back(AudioClip::fromSamples("loop" + std::to_string(v), 2, kRate, std::move(d)));
  }
  return clips;
}

// A click: 1000 frames of a steady level, so its onset in a mix of silence is unmistakable.
std::shared_ptr<AudioClip> makeClick() {
  return AudioClip::fromSamples("click", 2, kRate, std::vector<float>(2 * 1000, 0.5f));
}

struct SdlMixerSession {
  SdlMixerSession() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    g_captureNextDevice = true;
    if (Mix_OpenAudioDevice(kRate, AUDIO_F32SYS, 2, kBuffer, nullptr, 0) != 0 || !g_mixCallback)
      std::abort();
    Mix_AllocateChannels(kVoices);
  }
  ~SdlMixerSession() {
    for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  Mix_Chunk* chunk(const AudioClip& clip) {
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<float*>(clip.floatSamples()));
    chunks.push_back(Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip.sampleBytes())));
    return chunks.back();
  }
  void render(float* out) { g_mixCallback(g_mixUserdata, reinterpret_cast<Uint8*>(out), kBuffer * 8); }
  std::vector<Mix_Chunk*> chunks;
};

constexpr int kBuffersPerSecond = (kRate + kBuffer - 1) / kBuffer;  // 94 buffers = 1.003 s

void BM_Mix_Ours(benchmark::State& state) {
  auto clips = makeLoops();
  Mixer mixer(256);
  for (int v = 0; v < kVoices; ++v) {
    MixerCommand c;
    c.kind = MixerCommand::Kind::Start;
    c.slot = static_cast<std::uint32_t>(v);
    c.generation = 1;
    c.data = clips[static_cast<std::size_t>(v)]->floatSamples();
    c.frames = clips[static_cast<std::size_t>(v)]->samples();
    c.channels = 2;
    c.loop = true;
    mixer.post(c);
  }
  std::vector<float> out(2 * kBuffer);
  for (auto _ : state) {
    for (int b = 0; b < kBuffersPerSecond; ++b) mixer.renderFrames(out.data(), kBuffer);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["audio_s_per_iter"] = static_cast<double>(kBuffersPerSecond * kBuffer) / kRate;
}
BENCHMARK(BM_Mix_Ours)->Unit(benchmark::kMicrosecond);

void BM_Mix_SdlMixer(benchmark::State& state) {
  auto clips = makeLoops();
  SdlMixerSession mix;
  for (int v = 0; v < kVoices; ++v) Mix_PlayChannel(v, mix.chunk(*clips[static_cast<std::size_t>(v)]), -1);
  std::vector<float> out(2 * kBuffer);
  for (auto _ : state) {
    for (int b = 0; b < kBuffersPerSecond; ++b) mix.render(out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["audio_s_per_iter"] = static_cast<double>(kBuffersPerSecond * kBuffer) / kRate;
}
BENCHMARK(BM_Mix_SdlMixer)->Unit(benchmark::kMicrosecond);

// --- sync ---------------------------------------------------------------------------------------

constexpr double kLoop = 88501.0 / kRate;  // 1.8438 s: a whole number of samples, not of frames or buffers
constexpr int kBoundaries = 64;

// Onsets: first non-silent sample after at least 2000 silent ones.
std::vector<std::int64_t> onsets(const std::vector<float>& left) {
  std::vector<std::int64_t> found;
  std::int64_t silent = 2000;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i] == 0.0f) {
      ++silent;
      continue;
    }
    if (silent >= 2000) found.push_back(static_cast<std::int64_t>(i));
    silent = 0;
  }
  return found;
}

// The largest distance between an onset and the boundary grid, the grid placed at the first onset
// (a constant output latency is not an error; a wandering one is).
double maxOnsetError(const std::vector<std::int64_t>& on) {
  double worst = 0;
  for (std::size_t b = 0; b < on.size(); ++b) {
    const double ideal = static_cast<double>(on[0]) + std::llround(static_cast<double>(b) * kLoop * kRate);
    worst = std::max(worst, std::fabs(static_cast<double>(on[b]) - ideal));
  }
  return worst;
}

// One session: a 60 fps game loop and a device that takes a buffer every 512 samples, interleaved
// on one virtual clock. `play(due)` is called in the first frame at or after each boundary, with
// the boundary's time; `render()` is one device callback.
template <class Play, class Render>
void runSession(Play play, Render render) {
  const double end = kLoop * kBoundaries + 0.5;
  std::int64_t callback = 0;
  int boundary = 0;
  for (std::uint64_t frame = 0;; ++frame) {
    const double t = static_cast<double>(frame) / 60.0;
    if (t > end) break;
    while (static_cast<double>(callback * kBuffer) / kRate <= t) {
      render();
      ++callback;
    }
    if (boundary < kBoundaries && t >= boundary * kLoop) {
      play(boundary * kLoop);
      ++boundary;
    }
  }
}

void reportSync(benchmark::State& state, const std::vector<float>& left) {
  const auto on = onsets(left);
  state.counters["voices_found"] = static_cast<double>(on.size());
  state.counters["max_onset_error"] = maxOnsetError(on);
}

void BM_Sync_SdlMixer(benchmark::State& state) {
  auto click = makeClick();
  for (auto _ : state) {
    SdlMixerSession mix;
    Mix_Chunk* chunk = mix.chunk(*click);
    std::vector<float> left, buf(2 * kBuffer);
    runSession([&](double) { Mix_PlayChannel(-1, chunk, 0); },
               [&] {
                 mix.render(buf.data());
                 for (int i = 0; i < kBuffer; ++i) left.push_back(buf[2 * static_cast<std::size_t>(i)]);
               });
    state.PauseTiming();
    reportSync(state, left);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Sync_SdlMixer)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Sync_Ours(benchmark::State& state) {
  auto click = makeClick();
  for (auto _ : state) {
    AudioOptions o;
    o.output = AudioOptions::Output::Offline;
    AudioEngine engine(o);
    double due = 0;
    engine.setDueTimeSource([&] { return due; });
    std::vector<float> left;
    engine.setOutputFilter([&](float* d, int frames, int) {
      for (int i = 0; i < frames; ++i) left.push_back(d[2 * i]);
    });
    std::int64_t rendered = 0;
    runSession(
        [&](double boundaryTime) {
          due = boundaryTime;  // the clip event's exact time, as the animation step gives it
          VoiceSpec v;
          v.clip = click;
          v.at = engine.scheduleSample();
          engine.startVoice(v);
        },
        [&] {
          rendered += kBuffer;
          engine.renderUntil(rendered);
        });
    state.PauseTiming();
    reportSync(state, left);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Sync_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- worst callback -----------------------------------------------------------------------------

void BM_WorstCallback_Ours(benchmark::State& state) {
  const char* env = std::getenv("VRINKO_BENCH_SECONDS");
  const double seconds = env ? std::atof(env) : 60.0;
  auto loops = makeLoops();
  auto click = makeClick();
  std::vector<std::int64_t> durations;
  durations.reserve(static_cast<std::size_t>(seconds * kRate / kBuffer * 1.2) + 64);
  for (auto _ : state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    g_durations = &durations;
    g_timeNextDevice = true;
    {
      AudioEngine engine;  // device output, on SDL's audio thread
      double due = 0;
      engine.setDueTimeSource([&] { return due; });
      for (auto& clip : loops) {
        VoiceSpec v;
        v.clip = clip;
        v.loop = true;
        v.at = engine.scheduleSample();
        engine.startVoice(v);
      }
      const auto start = std::chrono::steady_clock::now();
      int boundary = 1;
      for (std::uint64_t frame = 1;; ++frame) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 1000000 / 60));
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (t >= seconds) break;
        if (t >= boundary * kLoop) {
          due = boundary * kLoop;
          for (int k = 0; k < 7; ++k) {
            VoiceSpec v;
            v.clip = click;
            v.at = engine.scheduleSample();
            engine.startVoice(v);
          }
          ++boundary;
        }
        engine.pump();
      }
    }
    g_durations = nullptr;
  }
  if (durations.empty()) return;
  // The first buffers touch every clip's memory for the first time; report them apart.
  const std::size_t warm = std::min<std::size_t>(durations.size(), 94);
  state.counters["worst_first_s_us"] =
      static_cast<double>(*std::max_element(durations.begin(), durations.begin() + static_cast<std::ptrdiff_t>(warm))) / 1000.0;
  state.counters["worst_after_first_s_us"] =
      warm < durations.size()
          ? static_cast<double>(*std::max_element(durations.begin() + static_cast<std::ptrdiff_t>(warm), durations.end())) / 1000.0
          : 0.0;
  std::sort(durations.begin(), durations.end());
  state.counters["callbacks"] = static_cast<double>(durations.size());
  state.counters["worst_us"] = static_cast<double>(durations.back()) / 1000.0;
  state.counters["p99_us"] = static_cast<double>(durations[durations.size() * 99 / 100]) / 1000.0;
  state.counters["median_us"] = static_cast<double>(durations[durations.size() / 2]) / 1000.0;
  state.counters["period_us"] = 1e6 * kBuffer / kRate;
}
BENCHMARK(BM_WorstCallback_Ours)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Recording benchmarks:
//   BM_WriteRecording240s        Rekko::StopAudioListenerRecording of a 240 s stereo recording (the
//                                x32700 conversion and the file write, header included) into a data
//                                folder on this machine's disk (./bench_recording_data); arg 1 adds
//                                an fsync of the file, for comparison.
//   BM_CallbackWorst             our mixer behind a real SDL device thread (dummy driver), 16 looping
//                                voices, a 60 fps main thread pumping the engine and topping up the
//                                capture; every callback timed around the mixer call. Arg 0: no
//                                recording; arg 1: the recorder's filter capturing every buffer.
//                                VRINKO_BENCH_SECONDS (default 30) of wall time each.
//   BM_CaptureMemory240s         resident memory before and after 240 s of 512-frame buffers pass
//                                through the capture (appended on one thread, topped up once per
//                                60 fps frame on another): counter rss_growth_MB.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "game/recording/capture_queue.h"
#include "game/recording/rekko.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/store/data_folder.h"

using namespace vrinko;

namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 512;

// --- timing of the real device's callback ----------------------------------------------------

bool g_timeNextDevice = false;
SDL_AudioCallback g_timedCallback = nullptr;
void* g_timedUserdata = nullptr;
std::vector<std::int64_t>* g_durations = nullptr;

void SDLCALL timingCallback(void*, Uint8* stream, int len) {
  const auto t0 = std::chrono::steady_clock::now();
  g_timedCallback(g_timedUserdata, stream, len);
  const auto t1 = std::chrono::steady_clock::now();
  if (g_durations && g_durations->size() < g_durations->capacity())
    g_durations->push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
}

}  // namespace

extern "C" {
// The engine opens its device through this; the benchmark wraps the callback with a timer.
SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowed) {
  using Fn = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
  void* p = dlsym(RTLD_NEXT, "SDL_OpenAudioDevice");
  Fn real = nullptr;
  std::memcpy(&real, &p, sizeof real);
  if (!g_timeNextDevice) return real(device, iscapture, desired, obtained, allowed);
  g_timeNextDevice = false;
  SDL_AudioSpec spec = *desired;
  g_timedCallback = desired->callback;
  g_timedUserdata = desired->userdata;
  spec.callback = timingCallback;
  return real(device, iscapture, &spec, obtained, allowed);
}
}

namespace {

std::vector<std::shared_ptr<AudioClip>> makeLoops() {
  std::vector<std::shared_ptr<AudioClip>> out;
  for (int v = 0; v < 16; ++v) {
    std::vector<float> s(2 * 2 * kRate);
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
      const float x = 0.05f * std::sin(static_cast<float>(i) * 0.01f * static_cast<float>(v + 1));
      s[2 * i] = x;
      s[2 * i + 1] = -x;
    }
    out.push_back(AudioClip::fromSamples("loop" + std::to_string(v), 2, kRate, std::move(s)));
  }
  return out;
}

long rssKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// --- writing ---------------------------------------------------------------------------------

void BM_WriteRecording240s(benchmark::State& state) {
  Log::setEnabled(false);
  const std::filesystem::path dir = std::filesystem::absolute("bench_recording_data");
  std::filesystem::remove_all(dir);
  World world(std::make_unique<FixedStepTimeSource>(60.0));
  DataFolder::install(world, dir);
  Object* o = world.createObject("Rekko");
  auto* rekko = o->addComponent<game::Rekko>();
  std::vector<float> buf(2 * kBuffer);
  const std::size_t buffers = static_cast<std::size_t>(240) * kRate / kBuffer;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(dir / "take.wav");
    rekko->StartAudioListenerRecording();
    for (std::size_t b = 0; b < buffers; ++b) {
      for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = std::sin(static_cast<float>(b * buf.size() + i) * 1e-3f);
      rekko->OnAudioFilterRead(buf.data(), kBuffer, 2);
      if (b % 8 == 0) world.step();  // the per-frame top-up
    }
    state.ResumeTiming();
    rekko->StopAudioListenerRecording("take");
    if (state.range(0) == 1) {
      DataFile f = DataFolder(dir).open("take.wav");
      f.flush();
    }
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(dir / "take.wav")) / 1e6;
  std::filesystem::remove_all(dir);
  Log::setEnabled(true);
}
BENCHMARK(BM_WriteRecording240s)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- the audio callback ----------------------------------------------------------------------

void BM_CallbackWorst(benchmark::State& state) {
  const char* env = std::getenv("VRINKO_BENCH_SECONDS");
  const double seconds = env ? std::atof(env) : 30.0;
  const bool recording = state.range(0) == 1;
  auto loops = makeLoops();
  std::vector<std::int64_t> durations;
  durations.reserve(static_cast<std::size_t>(seconds * kRate / kBuffer * 1.2) + 64);
  auto queue = std::make_shared<game::CaptureQueue>();
  for (auto _ : state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    g_durations = &durations;
    g_timeNextDevice = true;
    {
      AudioEngine engine;
      if (recording) {
        // Exactly the filter Rekko installs.
        engine.setOutputFilter([q = queue](float* data, int frames, int channels) {
          q->append(data, static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
        });
        queue->startCapture();
      }
      for (auto& clip : loops) {
        VoiceSpec v;
        v.clip = clip;
        v.loop = true;
        v.at = engine.scheduleSample();
        engine.startVoice(v);
      }
      const auto start = std::chrono::steady_clock::now();
      for (std::uint64_t frame = 1;; ++frame) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 1000000 / 60));
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds) break;
        engine.pump();
        if (recording) queue->topUp();
      }
      queue->stopCapture();
      engine.shutdown();
    }
    g_durations = nullptr;
  }
  if (durations.size() < 200) return;
  // The first second touches every clip's memory for the first time; it is reported apart.
  const std::size_t warm = 94;
  std::vector<std::int64_t> rest(durations.begin() + static_cast<std::ptrdiff_t>(warm), durations.end());
  state.counters["worst_first_s_us"] =
      static_cast<double>(*std::max_element(durations.begin(), durations.begin() + static_cast<std::ptrdiff_t>(warm))) / 1000.0;
  std::sort(rest.begin(), rest.end());
  state.counters["callbacks"] = static_cast<double>(durations.size());
  state.counters["worst_after_first_s_us"] = static_cast<double>(rest.back()) / 1000.0;
  state.counters["p99_us"] = static_cast<double>(rest[rest.size() * 99 / 100]) / 1000.0;
  state.counters["median_us"] = static_cast<double>(rest[rest.size() / 2]) / 1000.0;
  state.counters["captured_s"] = static_cast<double>(queue->size()) / (2.0 * kRate);
  state.counters["dropped_buffers"] = static_cast<double>(queue->dropped());
}
BENCHMARK(BM_CallbackWorst)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- memory ----------------------------------------------------------------------------------

void BM_CaptureMemory240s(benchmark::State& state) {
  for (auto _ : state) {
    const long before = rssKiB();
    auto queue = std::make_shared<game::CaptureQueue>();
    queue->startCapture();
    std::atomic<bool> done{false};
    std::thread audio([&] {
      std::vector<float> buf(2 * kBuffer, 0.1f);
      for (std::size_t b = 0; b < static_cast<std::size_t>(240) * kRate / kBuffer + 1; ++b) {
        // The device's pace, sped up 50 times: one buffer every 213 microseconds.
        std::this_thread::sleep_for(std::chrono::microseconds(213));
        queue->append(buf.data(), buf.size());
      }
      done = true;
    });
    // The main thread at 60 fps of that faster clock.
    while (!done) {
      queue->topUp();
      std::this_thread::sleep_for(std::chrono::microseconds(333));
    }
    audio.join();
    queue->stopCapture();
    const long after = rssKiB();
    state.counters["rss_growth_MB"] = static_cast<double>(after - before) / 1024.0;
    state.counters["held_MB"] = static_cast<double>(queue->bytesHeld()) / (1024.0 * 1024.0);
    state.counters["captured_s"] = static_cast<double>(queue->size()) / (2.0 * kRate);
    state.counters["dropped_buffers"] = static_cast<double>(queue->dropped());
  }
}
BENCHMARK(BM_CaptureMemory240s)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

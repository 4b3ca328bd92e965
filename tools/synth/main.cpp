// vrinko-synth: renders the game's whole sound library at build time.
//
//   vrinko-synth OUTDIR [--only NAME]...
//
// writes OUTDIR/sounds/<Identity>_soundCut1.wav ... _soundDark2.wav for every identity and the
// one-shots (click.wav, jumpscare.wav, ...). `--only` limits the run to the named identities or
// one-shots. Each file is rendered from a generator seeded by its own name, so the output is the
// same bytes on every run, whatever the number of threads.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "identities.h"
#include "levels.h"
#include "oneshots.h"
#include "wav_file.h"

namespace {

using namespace vsynth;

struct Job {
  std::string file;  // name inside sounds/
  std::function<RenderBuffer()> render;
};

RenderBuffer renderLoop(const Identity& id, Mood mood, int variation, const std::string& file) {
  RenderBuffer buf(kLoopFrames, true);
  Rng rng(hashName(file.c_str()));
  id.render(buf, mood, variation, rng);
  // The tail room goes where nothing rings any more, before levelling works over it. The longest
  // echoes still ring (under -50 dBFS) where the room ends: they fade over its last quarter second.
  buf.trimTail(1e-7f, kRate / 100, kRate / 4);
  normaliseLoop(buf, id.role);
  buf.softenEntry(kRate / 200);  // 5 ms
  // The tail ends where it falls under half a 16-bit step (it would write as silence); at least
  // 10 ms of it stays, so a loop file always shows a tail after its loop region.
  buf.trimTail(0.5f / 32767.0f, kRate / 100, 0);
  return buf;
}

RenderBuffer renderOneShot(const OneShot& shot, const std::string& file) {
  RenderBuffer buf(static_cast<long>(shot.seconds * kRate), false);
  Rng rng(hashName(file.c_str()));
  shot.render(buf, rng);
  edgeFades(buf, 0.0005, 0.02);
  normalisePeak(buf, shot.peakDb);
  return buf;
}

bool wanted(const std::vector<std::string>& only, std::string_view name) {
  return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
}

std::vector<Job> collectJobs(const std::vector<std::string>& only) {
  std::vector<Job> jobs;
  for (const auto& id : identities()) {
    if (!wanted(only, id.name)) continue;
    for (Mood mood : {Mood::Cute, Mood::Dark}) {
      for (int variation : {1, 2}) {
        std::string file = std::string(id.name) + (mood == Mood::Cute ? "_soundCut" : "_soundDark") +
                           std::to_string(variation) + ".wav";
        jobs.push_back({file, [&id, mood, variation, file] { return renderLoop(id, mood, variation, file); }});
      }
    }
  }
  for (const auto& shot : oneShots()) {
    if (!wanted(only, shot.name)) continue;
    std::string file = std::string(shot.name) + ".wav";
    jobs.push_back({file, [&shot, file] { return renderOneShot(shot, file); }});
  }
  return jobs;
}

int usage() {
  std::fprintf(stderr, "usage: vrinko-synth OUTDIR [--only NAME]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  // Every loop works on a few buffers of seconds of samples, made and dropped over and over: kept
  // in the heap rather than mapped and unmapped each time, they cost no page faults (rendering the
  // library takes about a third less time).
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  const std::filesystem::path outDir = std::filesystem::path(argv[1]) / "sounds";
  std::vector<std::string> only;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--only" && i + 1 < argc) {
      only.emplace_back(argv[++i]);
    } else {
      return usage();
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "vrinko-synth: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
    return 1;
  }
  const std::vector<Job> jobs = collectJobs(only);
  if (jobs.empty()) {
    std::fprintf(stderr, "vrinko-synth: nothing matches the --only names\n");
    return 1;
  }

  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex logLock;
  auto worker = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      const RenderBuffer buf = jobs[i].render();
      const std::string path = (outDir / jobs[i].file).string();
      if (!writeWav16(path, buf, kRate)) {
        const std::lock_guard<std::mutex> lock(logLock);
        std::fprintf(stderr, "vrinko-synth: cannot write %s\n", path.c_str());
        failed = true;
      }
    }
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  if (failed) return 1;
  std::printf("vrinko-synth: %zu sounds in %s\n", jobs.size(), outDir.c_str());
  return 0;
}

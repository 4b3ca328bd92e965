// The key-value store: a durable save (WAL, synchronous=FULL) after 10 changed keys, in a store
// that already holds a few hundred keys, as the game's settings, unlock keys and cache flags do.
// The service layers' files in the data folder: one analytics event line, the first run's
// fourteen reminders written as one schedule; and one read of the network's reachability, which
// the connectivity check does ten times a second while offline.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "vrinko/net/reachability.h"
#include "vrinko/services/desktop_analytics.h"
#include "vrinko/services/desktop_notifications.h"
#include "vrinko/store/data_folder.h"
#include "vrinko/store/key_value_store.h"
#include "vrinko/store/record_json.h"

using namespace vrinko;

namespace {

// Times small saves, opens, conversions and reads against throwaway data. Benchmarks that touch
// the disk declare a TempFolder first, so it is destroyed last, after the store or service using
// it. The path depends only on the process id, so these benchmarks share it one after another and
// rely on the destructor to leave nothing for the next. The constructor only works out the path
// and creates no folder.
struct TempFolder {
  TempFolder() : path(std::filesystem::temp_directory_path() / ("vrinko-bench-store-" + std::to_string(::getpid()))) {}
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

void BM_SaveAfterTenChangedKeys(benchmark::State& state) {
  TempFolder dir;
  DataFolder folder(dir.path);
  auto store = KeyValueStore::open(folder);
  for (int i = 0; i < 300; ++i) store->setString("Mode" + std::to_string(i) + "_unlock", "1");
  // Saved before timing, so the first timed save doesn't also carry the 300 unlock keys.
  store->save();
  int round = 0;
  for (auto _ : state) {
    ++round;
    // Adding the round changes all ten values each time: key3 is 4 in round 1 and 5 in round 2.
    // With equal values there would be no change to save.
    for (int k = 0; k < 10; ++k) store->setInt("key" + std::to_string(k), round + k);
    if (!store->save()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveAfterTenChangedKeys)->Unit(benchmark::kMillisecond);

void BM_OpenStoreWithThreeHundredKeys(benchmark::State& state) {
  TempFolder dir;
  DataFolder folder(dir.path);
  {
    // The inner scope lets go of this store before the timed loop opens the same folder.
    auto store = KeyValueStore::open(folder);
    for (int i = 0; i < 300; ++i) store->setString("Mode" + std::to_string(i) + "_unlock", "1");
    store->save();
  }
  // The opened store is a temporary, so letting go of it is timed along with opening it.
  for (auto _ : state) benchmark::DoNotOptimize(KeyValueStore::open(folder));
}
BENCHMARK(BM_OpenStoreWithThreeHundredKeys)->Unit(benchmark::kMillisecond);

struct Clip {
  std::string name;
  int indexType = 0;
  static void describe(RecordBuilder<Clip>& b) { b.field("name", &Clip::name).field("indexType", &Clip::indexType); }
};
struct ClipList {
  std::vector<Clip> allRecordClipInfo;
  static void describe(RecordBuilder<ClipList>& b) { b.field("allRecordClipInfo", &ClipList::allRecordClipInfo); }
};

void BM_RecordsListRoundTrip(benchmark::State& state) {
  ClipList list;
  // The braces fill Clip in member order, name then indexType; entry 37 becomes "beat 37" with 7.
  for (int i = 0; i < 100; ++i) list.allRecordClipInfo.push_back({"beat " + std::to_string(i), i % 10});
  for (auto _ : state) {
    // A fresh list each time, so reading never starts from the previous round's records.
    ClipList back;
    fromJson(toJson(list), back);
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_RecordsListRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

void BM_AnalyticsEventLine(benchmark::State& state) {
  TempFolder dir;
  std::filesystem::create_directories(dir.path);
  AnalyticsLog::Options o;
  // 64 × 1,048,576 = 67,108,864 bytes, large beside single event lines.
  o.maxBytes = 64 << 20;
  DesktopAnalytics analytics(std::make_shared<AnalyticsLog>(DataFolder(dir.path), o));
  for (auto _ : state) analytics.logEvent("Level End - PlayTime", {{"Level_3", 1235}});
}
BENCHMARK(BM_AnalyticsEventLine)->Unit(benchmark::kMicrosecond);

class SilentNotifier final : public Notifier {
 public:
  // Reports success without putting anything on the desktop.
  bool show(const std::string&, const std::string&, const std::string&) override { return true; }
};

void BM_FirstRunReminderSchedule(benchmark::State& state) {
  TempFolder dir;
  std::filesystem::create_directories(dir.path);
  for (auto _ : state) {
    // Removes the previous round's file so that every round starts as a first run; the removal is
    // timed too.
    DataFolder(dir.path).remove(DesktopNotifications::kFileName);
    DesktopNotifications n(DataFolder(dir.path), std::make_unique<SilentNotifier>(), {2026, 12, 23, 7, 59, 0});
    LocalDateTime slot{2026, 12, 23, 8, 0, 0};
    // Steps of 12 hours put the last of the fourteen 156 hours after the first, which is itself
    // one minute after the time given to the constructor.
    for (int i = 0; i < 14; ++i, slot = slot.plusHours(12))
      n.schedule({"Welcome Back!", "More Mods, More Fun!", "icon_0", "icon_1", slot, "default_channel"});
    n.flush();
  }
}
BENCHMARK(BM_FirstRunReminderSchedule)->Unit(benchmark::kMillisecond);

void BM_ReachabilityRead(benchmark::State& state) {
  // Takes off any override first, so the loop doesn't time reading back a preset value.
  Reachability::setOverride(std::nullopt);
  for (auto _ : state) benchmark::DoNotOptimize(Reachability::current());
}
BENCHMARK(BM_ReachabilityRead)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// Rasters kept on disk between runs: read back only for the same file bytes, size and part;
// anything damaged is a miss, never a wrong picture; the folder stays under its cap; and a
// renderer reading them back draws what rasterising draws.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "engine/ui/ui_fixture.h"
#include "render/src/raster_store.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::testing {
namespace {

namespace fs = std::filesystem;
using render::PixelBox;
using render::RasterKey;
using render::RasterStore;

fs::path scratch(const char* what) {
  // ctest runs every test in its own process at once: the process id keeps their folders apart.
  return fs::temp_directory_path() / (std::string("vrinko_raster_store_") + what + "_" + std::to_string(::getpid()));
}

std::vector<std::uint32_t> picture(int w, int h, std::uint32_t seed) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<std::uint32_t>((i * 2654435761u) ^ seed);
  return px;
}

class RasterStoreTest : public ::testing::Test {
 protected:
  fs::path dir = scratch("unit");
  RasterStore store{dir};
  const RasterKey key{0x1234, 64, 48, PixelBox{0, 0, 32, 24}};
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(RasterStoreTest, ReadsBackOnlyWhatWasStoredForTheSameSourceSizeAndPart) {
  EXPECT_FALSE(store.load(key)) << "an empty folder";
  const std::vector<std::uint32_t> px = picture(32, 24, 7);
  ASSERT_TRUE(store.save(key, px));
  EXPECT_EQ(store.load(key), px);
  const RasterKey others[] = {
      {0x1235, 64, 48, PixelBox{0, 0, 32, 24}},  // the file changed
      {0x1234, 65, 48, PixelBox{0, 0, 32, 24}},  // rasterised at another size
      {0x1234, 64, 48, PixelBox{32, 0, 32, 24}},  // another tile
  };
  for (const RasterKey& k : others) EXPECT_FALSE(store.load(k)) << k.width << " " << k.part.x;
  EXPECT_FALSE(store.save(key, picture(31, 24, 7))) << "pixels that do not fit the part";
}

TEST_F(RasterStoreTest, ADamagedEntryIsAMiss) {
  const std::vector<std::uint32_t> px = picture(32, 24, 9);
  struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
  };
  const Damage damages[] = {
      {"cut short", [](std::string& b) { b.resize(b.size() / 2); }},
      {"empty", [](std::string& b) { b.clear(); }},
      {"a payload byte changed", [](std::string& b) { b[b.size() - 3] ^= 0x5A; }},
      {"the header's size changed", [](std::string& b) { b[28] ^= 0x01; }},
      {"the stored length changed", [](std::string& b) { b[56] = static_cast<char>(b[56] ^ 0x40); }},
  };
  for (const Damage& d : damages) {
    ASSERT_TRUE(store.save(key, px));
    const fs::path file = store.fileFor(key);
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    d.apply(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(store.load(key)) << d.what;
  }
}

TEST_F(RasterStoreTest, TrimKeepsTheFolderUnderItsCapDroppingTheLeastRecentlyUsed) {
  const std::vector<std::uint32_t> px = picture(32, 24, 11);
  RasterStore small{dir, 1};  // any entry is over the cap alone: only what fits stays
  std::vector<RasterKey> keys;
  for (int i = 0; i < 4; ++i) {
    keys.push_back({static_cast<std::uint64_t>(100 + i), 64, 48, PixelBox{0, 0, 32, 24}});
    ASSERT_TRUE(store.save(keys.back(), px));
  }
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 4; ++i) fs::last_write_time(store.fileFor(keys[static_cast<std::size_t>(i)]), now - std::chrono::hours(4 - i));
  ASSERT_TRUE(store.load(keys[0]));  // read now: the most recently used
  std::uintmax_t entryBytes = fs::file_size(store.fileFor(keys[0]));
  // A temporary file from a run that stopped long ago goes; one being written now stays.
  std::ofstream(dir / "abc.raster.tmp-1-0") << "half";
  fs::last_write_time(dir / "abc.raster.tmp-1-0", now - std::chrono::hours(1));
  std::ofstream(dir / "abd.raster.tmp-1-1") << "writing";

  RasterStore{dir, entryBytes * 2}.trim();
  EXPECT_TRUE(fs::exists(store.fileFor(keys[0])));
  EXPECT_TRUE(fs::exists(store.fileFor(keys[3])));
  EXPECT_FALSE(fs::exists(store.fileFor(keys[1])));
  EXPECT_FALSE(fs::exists(store.fileFor(keys[2])));
  EXPECT_FALSE(fs::exists(dir / "abc.raster.tmp-1-0"));
  EXPECT_TRUE(fs::exists(dir / "abd.raster.tmp-1-1"));
  small.trim();
  EXPECT_FALSE(fs::exists(store.fileFor(keys[3])));
}

TEST(RasterStoreHash, FollowsTheFileBytes) {
  const fs::path dir = scratch("hash");
  fs::create_directories(dir);
  std::ofstream(dir / "a.svg") << "<svg/>";
  std::ofstream(dir / "b.svg") << "<svg/>";
  std::ofstream(dir / "c.svg") << "<svg />";
  EXPECT_EQ(RasterStore::hashFile(dir / "a.svg"), RasterStore::hashFile(dir / "b.svg"));
  EXPECT_NE(RasterStore::hashFile(dir / "a.svg"), RasterStore::hashFile(dir / "c.svg"));
  EXPECT_FALSE(RasterStore::hashFile(dir / "missing.svg"));
  fs::remove_all(dir);
}

// A renderer reading rasters back (a later run, a fresh picture cache) draws the frame a
// renderer rasterising them draws; the whole picture and a tile of a sprite larger than the screen.
class RasterReadBackTest : public UiWorld {
 protected:
  fs::path dir = scratch("renderer");
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(RasterReadBackTest, ARendererReadingRastersBackDrawsTheSameFrame) {
  fs::create_directories(dir / "art");
  const fs::path file = dir / "art" / "disc.svg";
  std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='150'>"
                         "<rect width='200' height='150' fill='#203040'/>"
                         "<circle cx='100' cy='75' r='60' fill='#e08030' opacity='0.7'/></svg>";
  makeCamera(2, Color{0.1f, 0.1f, 0.1f, 1});
  auto sprite = Sprite::load(file);
  ASSERT_NE(sprite, nullptr);
  sprite->pixelsPerUnit = 40;
  for (float scale : {1.0f, 4.0f}) {  // 4: larger than the screen, drawn in tiles
    Object* o = world.createObject("Disc");
    o->transform().setLocalScale(scale);
    o->addComponent<SpriteRenderer>()->sprite = sprite;
    renderer->setRasterCache((dir / "rasters").string());
    const std::vector<std::uint32_t> rasterised = frame();
    // The entries are written by an idle worker: wait for them.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto entries = [&] {
      std::error_code ec;
      int n = 0;
      for (fs::directory_iterator it(dir / "rasters", ec), end; !ec && it != end; it.increment(ec))
        n += it->path().extension() == ".raster";
      return n;
    };
    while (entries() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(entries(), 0) << "scale " << scale;
    std::string error;
    ASSERT_TRUE(renderer->resize({kW, kH}, error)) << error;  // a fresh picture cache, the same folder
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& e : fs::directory_iterator(dir / "rasters")) fs::last_write_time(e.path(), old);
    EXPECT_EQ(frame(), rasterised) << "scale " << scale;
    bool readBack = false;
    for (const auto& e : fs::directory_iterator(dir / "rasters")) readBack |= fs::last_write_time(e.path()) > old;
    EXPECT_TRUE(readBack) << "scale " << scale << ": nothing was read back";
    world.destroy(o);
    world.step();
    fs::remove_all(dir / "rasters");
  }
}

}  // namespace
}  // namespace vrinko::testing

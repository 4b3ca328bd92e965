#include "engine_host.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "vrinko/anim/anim_resources.h"
#include "vrinko/anim/animator.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/catalogue/asset_catalogue.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/input/input.h"
#include "vrinko/net/reachability.h"
#include "vrinko/net/url_opener.h"
#include "vrinko/net/web_requests.h"
#include "vrinko/platform/clipboard.h"
#include "vrinko/render/renderer.h"
#include "vrinko/render/sprite.h"
#include "vrinko/scene/resources.h"
#include "vrinko/scene/scene_manager.h"
#include "vrinko/services/desktop_analytics.h"
#include "vrinko/services/desktop_notifications.h"
#include "vrinko/services/haptics.h"
#include "vrinko/services/presence_client.h"
#include "vrinko/services/share_sheet.h"
#include "vrinko/settings/settings.h"
#include "vrinko/store/data_folder.h"
#include "vrinko/store/key_value_store.h"
#include "vrinko/tween/tween.h"
#include "vrinko/ui/event_system.h"
#include "window_state.h"

namespace vrinko {

namespace {

// Scene files name sprites, sounds and animation assets by asset path; each module knows how to
// read its own kind.
void registerAssetLoaders(Resources& res) {
  res.registerLoader(Sprite::kAssetKind, [](const std::filesystem::path& file, const std::string& assetPath) {
    return std::static_pointer_cast<void>(Sprite::load(file, assetPath));
  });
  res.registerLoader(AudioClip::kAssetKind, [](const std::filesystem::path& file, const std::string&) {
    std::string error;
    auto clip = AudioClip::load(file.string(), error, kAudioOutputRate);
    if (!clip) throw std::runtime_error(error);
    return std::static_pointer_cast<void>(clip);
  });
  registerAnimationLoaders(res);
}

// The desktop has no share sheet: sharing a file copies its path and opens its folder. Headless
// sessions never start a desktop program; their opener only records (and the share logs) it.
void installSharing(World& world, bool headless) {
  std::shared_ptr<UrlOpener> opener;
  if (headless) opener = std::make_shared<FakeUrlOpener>();
  else opener = std::make_shared<SystemUrlOpener>();
  if (!world.services().get<UrlOpener>()) world.engine().services().set<UrlOpener>(opener);
  if (!world.services().get<ShareSheet>()) {
    std::shared_ptr<Clipboard> clipboard = Clipboard::system();
    world.engine().services().set<ShareSheet>(std::make_shared<DesktopShareSheet>(
        [clipboard](const std::string& t) { return clipboard->setText(t); },
        [opener](const std::string& url) { return opener->open(url); }));
  }
}

}  // namespace

std::unique_ptr<EngineHost> EngineHost::install(World& world, const EngineSetup& setup, std::string& error) {
  std::unique_ptr<EngineHost> host(new EngineHost(world, setup));
  error.clear();

  // Settings first: every module after this may read them. A --set that does not fit is reported
  // by the settings themselves and ignored.
  Settings::install(world, Settings::load(setup.settings));
  auto folder = std::make_shared<DataFolder>(setup.dataDir);
  if (!folder->ensureExists()) {
    error = "cannot create the data folder " + folder->path().string();
    return nullptr;
  }
  world.engine().services().set<DataFolder>(folder);
  KeyValueStore::install(world, *folder);
  // Local files (recordings read back as clips) come through web requests, from the data folder.
  if (!world.services().get<WebRequests>()) {
    WebRequests::Options web;
    if (const Settings* s = world.services().get<Settings>()) web = WebRequests::optionsFrom(*s);
    web.fileRoots = {folder->path()};
    web.localFilesInline = setup.headless;
    WebRequests::install(world, web);
  }
  installSharing(world, setup.headless);
  // The service layers: analytics to a file, presence to the service in the settings (none by
  // default), reminders through the desktop (only logged in headless sessions).
  if (const Settings* s = world.services().get<Settings>()) Reachability::configure(*s);
  DesktopAnalytics::install(world);
  PresenceClient::install(world);
  DesktopNotifications::install(world, setup.headless);

  // Without a display setting SDL may pick a driver that has no meaning here; headless sessions
  // draw into a surface and need no display at all.
  if (setup.headless) ::setenv("SDL_VIDEODRIVER", "dummy", 0);

  // Each module installs only itself; they go in dependency order (input before the renderer that
  // feeds it window events, both before the interface's event system that reads the pointer).
  Haptics::install(world);
  host->input_ = &Input::install(world);
  RenderOptions ro;
  ro.windowed = !setup.headless;
  ro.size = {setup.width, setup.height};
  ro.vsync = false;  // the window loop paces itself at --fps
  if (ro.windowed && !setup.windowStateFile.empty()) {
    ro.placement = loadWindowPlacement(setup.windowStateFile);
    if (ro.placement && setup.sizeGiven) {
      ro.placement->width = setup.width;
      ro.placement->height = setup.height;
    }
  }
  // A window's first frame reads back what earlier runs rasterised. Headless sessions (tests,
  // recordings) rasterise afresh and leave nothing behind.
  if (ro.windowed) ro.rasterCacheDir = (folder->path() / "cache" / "rasters").string();
  host->renderer_ = Renderer::install(world, ro);
  EventSystem::install(world);
  // Headless sessions draw only what a screenshot asks for.
  if (host->renderer_ && setup.headless) host->renderer_->setDrawOnDemand(true);
  if (!host->renderer_ && !setup.headless) {
    error = "cannot open the window (see the log); try --headless";
    return nullptr;
  }

  host->scenes_ = &SceneManager::install(world);
  if (Resources* res = Resources::of(world)) registerAssetLoaders(*res);
  Animator::install(world);
  Tween::install(world);
  AssetCatalogue::install(world);

  AudioOptions audio;
  audio.output = setup.headless ? AudioOptions::Output::Offline : AudioOptions::Output::Device;
  audio.mixOutPath = setup.mixOut;
  audio.voiceLogPath = setup.voiceLog;
  if (const Settings* s = world.services().get<Settings>()) {
    audio.deviceBufferFrames = static_cast<int>(s->getInt("audio.bufferFrames", audio.deviceBufferFrames));
    audio.maxDeviceBufferFrames = static_cast<int>(s->getInt("audio.maxBufferFrames", audio.maxDeviceBufferFrames));
  }
  // Device output slaves the world's clock to the audio clock (install sets it).
  // A mix or voice log that cannot be written is found now, not when the session ends.
  if (const std::string e = AudioEngine::install(world, audio).outputError(); !e.empty()) {
    error = e;
    return nullptr;
  }
  return host;
}

EngineHost::~EngineHost() { shutdown(); }

std::string EngineHost::shutdown() {
  auto* a = world_.services().get<AudioEngine>();
  if (a) a->shutdown();
  // The window opens where it was, next time.
  if (renderer_ && !setup_.windowStateFile.empty())
    if (const auto placement = renderer_->windowPlacement()) saveWindowPlacement(setup_.windowStateFile, *placement);
  return a ? a->outputError() : std::string();
}

std::string EngineHost::resize(Vec2i size) {
  if (!renderer_) return "no renderer: the screen could not be set up (see the log)";
  std::string error;
  if (!renderer_->resize(size, error)) return "cannot resize: " + error;
  return {};
}

WindowReport EngineHost::pollWindow() {
  WindowReport r;
  if (!renderer_) return r;
  const WindowEvents ev = renderer_->pollWindowEvents();
  r.quit = ev.quit;
  if (ev.pause) r.minimised = true;
  if (ev.resume) r.minimised = false;
  return r;
}

void EngineHost::pointerDown(Vec2 screen) {
  if (input_) input_->injectPointerDown(screen);
}
void EngineHost::pointerMove(Vec2 screen) {
  if (input_) input_->injectPointerMove(screen);
}
void EngineHost::pointerUp() {
  if (input_) input_->injectPointerUp();
}
void EngineHost::touch(RawInput::Kind kind, long long finger, Vec2 screen) {
  if (input_) input_->injectTouch(kind, finger, screen);
}
void EngineHost::typeText(const std::string& text) {
  if (input_) input_->injectText(text);
}
void EngineHost::pressKey(Key key) {
  if (input_) input_->injectKey(key);
}

std::string EngineHost::screenshot(const std::filesystem::path& png) {
  if (!renderer_) return "no renderer: the screen could not be set up (see the log)";
  if (!renderer_->screenshot(png.string())) return "cannot write " + png.string();
  return {};
}

std::optional<Rect> EngineHost::screenRect(const Object& obj) {
  if (!renderer_) return std::nullopt;
  return renderer_->findScreenRect(obj);
}

std::string EngineHost::loadScene(const std::string& scene) {
  if (!scenes_) return "no scene manager";
  // A number is a build index.
  if (!scene.empty() && std::all_of(scene.begin(), scene.end(), [](unsigned char c) { return std::isdigit(c); })) {
    int index = 0;
    const auto r = std::from_chars(scene.data(), scene.data() + scene.size(), index);
    if (r.ec != std::errc() || r.ptr != scene.data() + scene.size())
      return "no scene with build index " + scene + " (the build list has " +
             std::to_string(scenes_->buildList().size()) + ")";
    return scenes_->loadSceneNow(index);
  }
  // A scene file on disk that is not an asset path: taken from the current directory.
  const Resources* res = Resources::of(world_);
  std::error_code ec;
  if ((!res || res->resolve(scene).empty()) && std::filesystem::is_regular_file(scene, ec))
    return scenes_->loadSceneNow(std::filesystem::absolute(scene, ec).string());
  return scenes_->loadSceneNow(scene);
}

}  // namespace vrinko

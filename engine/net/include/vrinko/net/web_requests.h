#pragma once
// Web requests: asynchronous GETs of texts, pictures (bytes, decoded to textures by the renderer)
// and audio files, over HTTP(S) or file:// inside the data folder.
//
// Transfers run on one worker thread (libcurl multi); completions are delivered on the main
// thread by a world system at the start of each frame, so a routine can wait for one:
//   auto req = web.getText(url);
//   co_await req->untilDone();
//   if (req->succeeded()) use(req->text()); else Log::warning(req->error());
// HTTP statuses from 400 up are errors. The time-out and the size cap come from the settings
// "web.timeoutSeconds", "web.connectTimeoutSeconds" and "web.maxBytes". Requests belong to no
// scene: they run on across scene changes while someone still holds them.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vrinko/core/routine.h"

namespace vrinko {

class World;
class Settings;

enum class WebKind { Text, Picture, Audio };

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  WebRequest(std::string url, WebKind kind) : url_(std::move(url)), kind_(kind) {}

  const std::string& url() const { return url_; }
  WebKind kind() const { return kind_; }

  // Main thread: true once the result has been delivered.
  bool done() const { return done_; }
  bool succeeded() const { return done_ && error_.empty(); }
  const std::string& error() const { return error_; }
  long status() const { return status_; }          // the HTTP status (0 for file:// and failures)
  const std::string& bytes() const { return body_; }
  std::string_view text() const { return body_; }
  const std::string& contentType() const { return contentType_; }

  // Any thread: how far the download is, from 0 to 1 (0 while the size is unknown).
  float progress() const { return progress_.load(std::memory_order_relaxed); }
  std::uint64_t bytesReceived() const { return received_.load(std::memory_order_relaxed); }

  // Called on the main thread at delivery, in the order added (at once if already done).
  void onDone(std::function<void(const WebRequest&)> fn);
  // A wait for routines: `co_await request->untilDone();`
  wait::until untilDone();
  // Stops the transfer; it is delivered with the error "cancelled".
  void cancel() { cancelled_.store(true); }

 private:
  friend class WebRequests;
  friend class WebWorker;
  std::string url_;
  WebKind kind_;
  // Written by the worker until the request is handed over, then read by the main thread.
  std::string body_, error_, contentType_;
  long status_ = 0;
  std::atomic<float> progress_{0};
  std::atomic<std::uint64_t> received_{0};
  std::atomic<bool> cancelled_{false};
  // Main thread only.
  bool done_ = false;
  std::vector<std::function<void(const WebRequest&)>> callbacks_;
};

class WebWorker;

class WebRequests {
 public:
  struct Options {
    double timeoutSeconds = 20;
    double connectTimeoutSeconds = 10;
    std::int64_t maxBytes = 64 << 20;
    std::vector<std::filesystem::path> fileRoots;  // where file:// addresses may point
    // Reads file:// addresses at once on the asking thread, so they are delivered on the next
    // frame whatever the machine's load: headless sessions stay the same from run to run.
    bool localFilesInline = false;
  };
  static Options optionsFrom(const Settings& settings);

  explicit WebRequests(Options options);
  ~WebRequests();
  WebRequests(const WebRequests&) = delete;
  WebRequests& operator=(const WebRequests&) = delete;

  // Makes the world's WebRequests service and the system that delivers completions. Options come
  // from the world's Settings service when there is one; file:// is allowed inside fileRoots.
  static WebRequests& install(World& world, std::vector<std::filesystem::path> fileRoots = {});
  static WebRequests& install(World& world, Options options);

  std::shared_ptr<WebRequest> get(const std::string& url, WebKind kind = WebKind::Text);
  std::shared_ptr<WebRequest> getText(const std::string& url) { return get(url, WebKind::Text); }
  std::shared_ptr<WebRequest> getPicture(const std::string& url) { return get(url, WebKind::Picture); }
  std::shared_ptr<WebRequest> getAudio(const std::string& url) { return get(url, WebKind::Audio); }

  // Main thread: hands finished requests over and runs their callbacks. Returns how many.
  std::size_t deliver();
  // Submitted and not yet delivered.
  std::size_t pending() const { return pending_; }
  const Options& options() const { return options_; }

 private:
  Options options_;
  std::unique_ptr<WebWorker> worker_;
  std::size_t pending_ = 0;
};

}  // namespace vrinko

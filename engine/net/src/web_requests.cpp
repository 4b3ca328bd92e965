/*
 * Connects web requests to the world's frame loop. get() creates a request and submits it to the
 * worker; once finished, it waits until deliver() marks it done on the main thread and runs its
 * callbacks. install() adds the system that calls deliver() each frame.
 */
#include "vrinko/net/web_requests.h"

#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/settings/settings.h"
#include "vrinko/store/data_folder.h"
#include "web_worker.h"

namespace vrinko {

namespace {
// A transfer that has not finished in a day will not finish.
constexpr double kMaxSeconds = 24 * 3600;
}  // namespace

void WebRequest::onDone(std::function<void(const WebRequest&)> fn) {
  if (done_) fn(*this);
  else callbacks_.push_back(std::move(fn));
}

// The condition holds a shared pointer to the request, so a waiting routine keeps it alive. This
// requires the request to be owned by a shared_ptr, as those from get() are.
wait::until WebRequest::untilDone() {
  return wait::until([self = shared_from_this()] { return self->done(); });
}

WebRequests::Options WebRequests::optionsFrom(const Settings& s) {
  Options o;
  // A value outside its range is reported with where it came from, and the default is kept.
  auto seconds = [&](const char* key, double& out) {
    const double v = s.getNumber(key, out);
    if (v > 0 && v <= kMaxSeconds) out = v;
    else
      Log::error(str("settings: \"", key, "\" from ", s.sourceOf(key), " is ", v,
                     "; expected seconds above 0 and up to ", kMaxSeconds, ", so ", out, " is used"));
  };
  seconds("web.timeoutSeconds", o.timeoutSeconds);
  seconds("web.connectTimeoutSeconds", o.connectTimeoutSeconds);
  // Unlike the time-outs, 0 is accepted here.
  const std::int64_t bytes = s.getInt("web.maxBytes", o.maxBytes);
  if (bytes >= 0) o.maxBytes = bytes;
  else
    Log::error(str("settings: \"web.maxBytes\" from ", s.sourceOf("web.maxBytes"), " is ", bytes,
                   "; expected 0 or more bytes, so ", o.maxBytes, " is used"));
  return o;
}

// options_ is declared before worker_, so it is already filled when the worker is built from it.
WebRequests::WebRequests(Options options) : options_(std::move(options)), worker_(std::make_unique<WebWorker>(options_)) {}

// Defined here because WebWorker is an incomplete type in the header, where unique_ptr could not
// delete it.
WebRequests::~WebRequests() = default;

WebRequests& WebRequests::install(World& world, std::vector<std::filesystem::path> fileRoots) {
  Options o;
  if (const Settings* s = world.services().get<Settings>()) o = optionsFrom(*s);
  // Without explicit roots the data folder becomes the one root; if that service is absent too,
  // the list stays empty.
  if (fileRoots.empty())
    if (const DataFolder* d = world.services().get<DataFolder>()) fileRoots.push_back(d->path());
  o.fileRoots = std::move(fileRoots);
  return install(world, std::move(o));
}

WebRequests& WebRequests::install(World& world, Options options) {
  auto w = std::make_shared<WebRequests>(std::move(options));
  world.engine().services().set<WebRequests>(w);
  // Delivered before the frame's routines run, so a waiting routine resumes in the same frame.
  WebRequests* raw = w.get();
  // The weak pointer keeps the system from extending the service's life; once the service is gone,
  // the system does nothing.
  world.engine().addSystem(Phase::Input, [raw, weak = std::weak_ptr<WebRequests>(w)] {
    if (!weak.expired()) raw->deliver();
  });
  return *w;
}

std::shared_ptr<WebRequest> WebRequests::get(const std::string& url, WebKind kind) {
  auto r = std::make_shared<WebRequest>(url, kind);
  ++pending_;
  worker_->submit(r);
  return r;
}

std::size_t WebRequests::deliver() {
  auto done = worker_->takeFinished();
  for (auto& r : done) {
    --pending_;
    // Set before the callbacks run, so they see a finished request, and an onDone() made inside
    // one is called at once. The list is moved out first, which also releases whatever the
    // callbacks captured after this delivery.
    r->done_ = true;
    auto callbacks = std::move(r->callbacks_);
    for (auto& fn : callbacks) fn(*r);
  }
  return done.size();
}

}  // namespace vrinko

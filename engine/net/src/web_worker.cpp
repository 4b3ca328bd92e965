/*
 * Carries out web requests on one worker thread and hands the completed ones back through a queue.
 * submit() puts a request into incoming_ and wakes the thread; run() starts it as a Transfer,
 * drives all of them through one curl multi handle, and finishTransfer() writes the outcome into
 * the request before it joins finished_ for takeFinished(). mutex_ guards the two queues and
 * stop_, while active_ and the easy handles belong to the worker thread until the destructor has
 * joined it. File addresses skip curl and are read whole.
 */
#include "web_worker.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vrinko/core/file_io.h"

namespace vrinko {

namespace {
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};
void initCurlOnce() { static CurlGlobal g; }

std::string limitText(std::int64_t bytes) {
  return "the response is larger than the limit of " + std::to_string(bytes) + " bytes";
}

// Seconds as curl's whole milliseconds; the options were checked when read, and this keeps the
// conversion defined whatever reaches it (0 is curl's "no limit", so the least is 1 ms).
long millis(double s) {
  if (!(s > 0)) return 1;
  return static_cast<long>(std::min(s, 7.0 * 24 * 3600) * 1000 + 0.5);
}

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// "file:///a%20b/c.wav" -> "/a b/c.wav"; empty when it is not a local file address.
std::string localPath(const std::string& url) {
  std::string rest = url.substr(7);
  if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
  if (rest.empty() || rest[0] != '/') return {};
  std::string out;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // A '%' too near the end to have two digits is kept, so "/50%" stays as it is; "%zz" and "%00"
    // make the whole address invalid.
    if (rest[i] == '%' && i + 2 < rest.size()) {
      const std::string hex = rest.substr(i + 1, 2);
      char* end = nullptr;
      const long v = std::strtol(hex.c_str(), &end, 16);
      if (end != hex.c_str() + 2 || v == 0) return {};
      out += static_cast<char>(v);
      i += 2;
    } else {
      out += rest[i];
    }
  }
  return out;
}
}  // namespace

// libcurl holds raw pointers to this object and its errbuf, so it must stay at one address until
// its easy handle is cleaned up; the unique_ptr in active_ keeps it there when the vector grows.
struct WebWorker::Transfer {
  std::shared_ptr<WebRequest> request;
  CURL* easy = nullptr;
  std::int64_t maxBytes = 0;
  bool oversize = false;
  char errbuf[CURL_ERROR_SIZE] = {};

  static size_t onData(char* data, size_t size, size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t len = size * n;
    std::string& body = t->request->body_;
    // Checked before appending, so the body never passes the limit: with 90 bytes held and a limit
    // of 100, a chunk of 20 is refused and the body stays at 90.
    if (static_cast<std::int64_t>(body.size() + len) > t->maxBytes) {
      t->oversize = true;
      return 0;  // stops the transfer
    }
    body.append(data, len);
    return len;
  }
  static int onProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(self);
    WebRequest& r = *t->request;
    r.received_.store(static_cast<std::uint64_t>(now), std::memory_order_relaxed);
    // total is 0 while the length is unknown, and progress_ then keeps its value. A non-zero
    // return below aborts the transfer.
    if (total > 0) r.progress_.store(static_cast<float>(now) / static_cast<float>(total), std::memory_order_relaxed);
    return r.cancelled_.load() ? 1 : 0;
  }
};

WebWorker::WebWorker(const WebRequests::Options& options) : options_(options) {
  initCurlOnce();
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { run(); });
}

WebWorker::~WebWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // The wake-up ends a poll in progress. The join must come before the clean-up, since the thread
  // uses active_ and the handles; unfinished requests are dropped without reaching finished_.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  thread_.join();
  for (auto& t : active_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    curl_easy_cleanup(t->easy);
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebWorker::submit(std::shared_ptr<WebRequest> r) {
  if (options_.localFilesInline && r->url_.rfind("file://", 0) == 0) {
    readFile(*r);
    finished(std::move(r));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(r));
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::vector<std::shared_ptr<WebRequest>> WebWorker::takeFinished() {
  std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

void WebWorker::finished(std::shared_ptr<WebRequest> r) {
  std::lock_guard lock(mutex_);
  finished_.push_back(std::move(r));
}

void WebWorker::readFile(WebRequest& r) {
  const std::string path = localPath(r.url_);
  if (path.empty()) {
    r.error_ = "not a local file address: " + r.url_;
    return;
  }
  // Only files inside the allowed folders (the data folder) may be read this way.
  std::error_code ec;
  // Links and ".." are resolved before the comparison: under the root /data, /data/a.wav becomes
  // "a.wav" and passes, while /data/../etc/x becomes "../etc/x" and is refused. With no roots
  // nothing is allowed.
  const auto real = std::filesystem::weakly_canonical(path, ec);
  bool inside = false;
  for (const auto& root : options_.fileRoots) {
    const auto rel = real.lexically_relative(std::filesystem::weakly_canonical(root, ec));
    if (!rel.empty() && *rel.begin() != "..") inside = true;
  }
  if (!inside) {
    r.error_ = "file addresses must point inside the data folder: " + r.url_;
    return;
  }
  // Regular files only: a FIFO at the address would block this thread, and with it shutdown.
  std::string why;
  if (!readRegularFile(real, static_cast<std::size_t>(std::max<std::int64_t>(0, options_.maxBytes)), r.body_, why)) {
    r.error_ = why.rfind("is larger", 0) == 0 ? limitText(options_.maxBytes) : "cannot read " + real.string();
    return;
  }
  r.received_ = static_cast<std::int64_t>(r.body_.size());
  r.progress_ = 1;
}

void WebWorker::startTransfer(std::shared_ptr<WebRequest> r) {
  if (r->url_.rfind("file://", 0) == 0) {
    readFile(*r);
    finished(std::move(r));
    return;
  }
  auto t = std::make_unique<Transfer>();
  t->request = std::move(r);
  t->maxBytes = options_.maxBytes;
  CURL* e = curl_easy_init();
  if (!e) {
    t->request->error_ = "cannot start a transfer (out of memory)";
    finished(std::move(t->request));
    return;
  }
  t->easy = e;
  // Every option matters (the protocol list keeps file:// and others out, the limits bound the
  // transfer): one that libcurl refuses fails the request instead of running it without.
  CURLcode rc = CURLE_OK;
  // The first refusal stays in rc and skips the remaining calls. curl_easy_setopt is variadic, so
  // each value must already have the exact type curl expects, hence 1L and not 1.
  auto set = [&](CURLoption o, auto v) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(e, o, v);
  };
  set(CURLOPT_URL, t->request->url_.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 5L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_ACCEPT_ENCODING, "");
  set(CURLOPT_USERAGENT, "vrinko");
  set(CURLOPT_TIMEOUT_MS, millis(options_.timeoutSeconds));
  set(CURLOPT_CONNECTTIMEOUT_MS, millis(options_.connectTimeoutSeconds));
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::max<std::int64_t>(0, options_.maxBytes)));
  set(CURLOPT_WRITEFUNCTION, &Transfer::onData);
  set(CURLOPT_WRITEDATA, t.get());
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  set(CURLOPT_XFERINFODATA, t.get());
  set(CURLOPT_ERRORBUFFER, t->errbuf);
  set(CURLOPT_PRIVATE, t.get());
  if (rc == CURLE_OK) rc = static_cast<CURLcode>(curl_multi_add_handle(static_cast<CURLM*>(multi_), e));
  if (rc != CURLE_OK) {
    t->request->error_ = std::string("cannot set up the transfer: ") + curl_easy_strerror(rc);
    curl_easy_cleanup(e);
    finished(std::move(t->request));
    return;
  }
  active_.push_back(std::move(t));
}

void WebWorker::finishTransfer(Transfer& t, int code) {
  WebRequest& r = *t.request;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  r.status_ = status;
  char* type = nullptr;
  // The string belongs to the easy handle, so it has to be read before run() cleans the handle up.
  if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) r.contentType_ = type;
  const auto c = static_cast<CURLcode>(code);
  // The order matters: a stop from onData or onProgress reaches here as a general curl error, so
  // our own flags are tested first to give the real reason. A 404 is CURLE_OK to curl and becomes
  // an error only through its status.
  if (t.oversize || c == CURLE_FILESIZE_EXCEEDED) r.error_ = limitText(t.maxBytes);
  else if (r.cancelled_.load()) r.error_ = "cancelled";
  else if (c == CURLE_OPERATION_TIMEDOUT) r.error_ = "timed out after " + seconds(options_.timeoutSeconds) + " s";
  else if (c != CURLE_OK) r.error_ = t.errbuf[0] ? t.errbuf : curl_easy_strerror(c);
  else if (status >= 400) r.error_ = "HTTP " + std::to_string(status);
  if (r.error_.empty()) r.progress_ = 1;
  else if (status < 400) r.body_.clear();  // a failed transfer has no usable body; an error page keeps its text
}

void WebWorker::run() {
  auto* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    std::vector<std::shared_ptr<WebRequest>> fresh;
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      // Taken out in one swap so that the lock is free during startTransfer(), which may call
      // finished() and lock the same non-recursive mutex.
      fresh.swap(incoming_);
    }
    for (auto& r : fresh) startTransfer(std::move(r));
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      for (auto it = active_.begin(); it != active_.end(); ++it) {
        if ((*it)->easy != m->easy_handle) continue;
        // Copied out now, because the message m does not survive the removal of its handle.
        const int code = m->data.result;
        finishTransfer(**it, code);
        curl_multi_remove_handle(multi, (*it)->easy);
        curl_easy_cleanup((*it)->easy);
        finished(std::move((*it)->request));
        active_.erase(it);
        break;
      }
    }
    // A cancelled transfer stops at its next progress call; wake up often enough to see it.
    curl_multi_poll(multi, nullptr, 0, 50, nullptr);
  }
}

}  // namespace vrinko

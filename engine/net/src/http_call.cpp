/*
 * Runs one HTTP exchange on the calling thread with a libcurl easy handle of its own. httpSend()
 * copies the call into curl options, onData() collects the answer under a size cap, and failures
 * come back as text in HttpReply::error.
 */
#include "vrinko/net/http_call.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace vrinko {

namespace {
struct Sink {
  std::string* body;
  std::int64_t maxBytes;
  bool oversize = false;
};

// Returning less than len makes libcurl abort the transfer. The oversize flag lets httpSend() tell
// this abort from other write errors. An answer of exactly maxBytes still passes.
size_t onData(char* data, size_t size, size_t n, void* self) {
  auto* s = static_cast<Sink*>(self);
  const size_t len = size * n;
  if (static_cast<std::int64_t>(s->body->size() + len) > s->maxBytes) {
    s->oversize = true;
    return 0;
  }
  s->body->append(data, len);
  return len;
}

// Converts seconds to rounded milliseconds, capped at an hour: 2.5 gives 2500. Zero or less
// becomes 1, because libcurl reads 0 as a request for its default and not as an immediate
// time-out.
long millis(double s) { return s > 0 ? static_cast<long>(std::min(s, 3600.0) * 1000 + 0.5) : 1; }
}  // namespace

HttpReply httpSend(const HttpCall& call) {
  // A static local is initialised once even when several worker threads make their first call
  // together; later calls reuse the stored result.
  static const CURLcode globalInit = curl_global_init(CURL_GLOBAL_DEFAULT);
  HttpReply reply;
  if (globalInit != CURLE_OK) {
    reply.error = "cannot start the network library";
    return reply;
  }
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  if (!easy) {
    reply.error = "cannot start a transfer (out of memory)";
    return reply;
  }
  CURL* e = easy.get();
  curl_slist* list = nullptr;
  for (const auto& h : call.headers) list = curl_slist_append(list, h.c_str());
  // libcurl does not copy the header list, so it has to outlive the transfer.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(list, &curl_slist_free_all);
  Sink sink{&reply.body, call.maxBytes};
  char errbuf[CURL_ERROR_SIZE] = {};
  // Every option matters (the protocol list keeps file:// and the rest out): one that libcurl
  // refuses fails the call instead of running it without.
  CURLcode rc = CURLE_OK;
  auto set = [&](CURLoption o, auto v) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(e, o, v);
  };
  set(CURLOPT_URL, call.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_USERAGENT, "vrinko");
  set(CURLOPT_CUSTOMREQUEST, call.method.c_str());
  // POST and PUT set the fields even when the body is empty, so that a length of 0 is sent. The
  // pointer is not copied either; call.body must stay unchanged until the transfer ends.
  if (!call.body.empty() || call.method == "POST" || call.method == "PUT") {
    set(CURLOPT_POSTFIELDS, call.body.c_str());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
  }
  if (headers) set(CURLOPT_HTTPHEADER, headers.get());
  set(CURLOPT_TIMEOUT_MS, millis(call.timeoutSeconds));
  set(CURLOPT_CONNECTTIMEOUT_MS, millis(call.connectTimeoutSeconds));
  set(CURLOPT_WRITEFUNCTION, &onData);
  set(CURLOPT_WRITEDATA, &sink);
  set(CURLOPT_ERRORBUFFER, errbuf);
  if (rc != CURLE_OK) {
    reply.error = std::string("cannot set up the transfer: ") + curl_easy_strerror(rc);
    return reply;
  }
  rc = curl_easy_perform(e);
  // The status is read even after a failure, so an answer cut off for its size can carry 200
  // together with an error.
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &reply.status);
  if (sink.oversize) reply.error = "the answer is larger than " + std::to_string(call.maxBytes) + " bytes";
  else if (rc != CURLE_OK) reply.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  if (!reply.error.empty()) reply.body.clear();
  return reply;
}

}  // namespace vrinko

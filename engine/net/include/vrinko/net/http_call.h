#pragma once
// One blocking HTTP exchange (any method, a body, extra headers) for the worker threads of the
// service layers (analytics batches, the presence client), which wait for their own answers and
// never touch the world. Main-thread code uses WebRequests instead.
#include <cstdint>
#include <string>
#include <vector>

namespace vrinko {

struct HttpCall {
  std::string method = "GET";
  std::string url;                   // http:// or https:// only
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  double timeoutSeconds = 10;
  double connectTimeoutSeconds = 5;
  std::int64_t maxBytes = 1 << 20;  // of the answer
};

struct HttpReply {
  long status = 0;     // 0 when no answer came
  std::string body;
  std::string error;   // empty when an answer came (whatever its status)
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

// Blocks until the answer, the time-out or a failure. Never throws.
HttpReply httpSend(const HttpCall& call);

}  // namespace vrinko

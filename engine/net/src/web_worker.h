#pragma once
// The thread that runs every transfer of a WebRequests service (libcurl multi interface), and
// reads file:// addresses. Finished requests wait in a queue for the main thread.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "vrinko/net/web_requests.h"

namespace vrinko {

class WebWorker {
 public:
  explicit WebWorker(const WebRequests::Options& options);
  ~WebWorker();
  void submit(std::shared_ptr<WebRequest> r);
  std::vector<std::shared_ptr<WebRequest>> takeFinished();

 private:
  struct Transfer;
  void run();
  void startTransfer(std::shared_ptr<WebRequest> r);
  void finishTransfer(Transfer& t, int curlCode);
  void readFile(WebRequest& r);
  void finished(std::shared_ptr<WebRequest> r);

  WebRequests::Options options_;
  void* multi_ = nullptr;  // CURLM*
  std::mutex mutex_;
  std::vector<std::shared_ptr<WebRequest>> incoming_;
  std::vector<std::shared_ptr<WebRequest>> finished_;
  std::vector<std::unique_ptr<Transfer>> active_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace vrinko

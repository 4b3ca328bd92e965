/*
 * Serves fixed replies over loopback HTTP, so requests can be tested for plain text, binary data,
 * large bodies, slow answers and query parameters. The constructor returns once the server is
 * running on its own thread, url() then gives addresses to request, and the destructor stops the
 * server and joins the thread.
 */
#pragma once
// A real HTTP server on 127.0.0.1 for the web request tests, on a port the system picks.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace nettest {

class LocalHttpServer {
 public:
  LocalHttpServer() {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello, stage", "text/plain"); });
    server_.Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
      // The explicit length keeps the zero bytes; without it the string would end at the first
      // one.
      res.set_content(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "image/png");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(300000, 'x'), "application/octet-stream");
    });
    // The same size without a length up front: the cap must hold while the bytes arrive.
    server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
        // offset counts the bytes already sent, so 30 blocks of 10000 go out before done() ends
        // the reply.
        if (offset >= 300000) {
          sink.done();
          return true;
        }
        const std::string block(10000, 'y');
        return sink.write(block.data(), block.size());
      });
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Waits up to 300 * 10 ms, about 3 s, but leaves early once the destructor sets stopping_.
      for (int i = 0; i < 300 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    server_.Get("/config.php", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("v=" + req.get_param_value("v"), "text/plain");
    });
    // Bound before the thread starts, so port_ is known by the time url() can be called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalHttpServer() {
    // Set first, so that a waiting /slow handler does not hold up the shutdown.
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
  std::thread thread_;
};

}  // namespace nettest

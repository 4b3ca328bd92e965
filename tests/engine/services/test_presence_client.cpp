// The desktop presence client against a recording HTTP server: sign-in without an address, the
// token on every write, paths that can only name a record, renewals of a live record, and one
// removal however often it is asked for.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "services/src/task_thread.h"
#include "vrinko/core/log.h"
#include "vrinko/services/presence_client.h"

namespace vrinko {
namespace {

// Runs the presence client over loopback HTTP and judges it by the requests that arrive. The
// server answers sign-in with a fixed user and token and a lifetime the test chooses, then notes
// writes and removals as strings of method, decoded path, authorization header and body.
// signInNow() turns the asynchronous sign-in into a plain call, after which tests write through
// references made from root(). Requests go out behind the caller's back, so a test drains the
// client or polls the server before comparing. The last test checks the worker thread by itself,
// without a server.
class RecordingPresenceServer {
 public:
  explicit RecordingPresenceServer(double ttl) {
    // ttl is captured by value because the handler outlives the constructor's parameter. to_string
    // turns 0.3 into 0.300000, which is still a valid JSON number.
    server_.Post("/signin", [ttl](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"userId":"u1","token":"secret-token","ttlSeconds":)" + std::to_string(ttl) + "}",
                      "application/json");
    });
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // A DELETE has no body, so its entry ends in the space after the token, as the expected text
      // does.
      calls_.push_back(req.method + " " + req.path + " " + req.get_header_value("Authorization") + " " + req.body);
      res.set_content("{}", "application/json");
    };
    server_.Put(R"(/records/.*)", record);
    server_.Delete(R"(/records/.*)", record);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~RecordingPresenceServer() {
    // Has to come before join(), which waits for the listening call to return.
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  httplib::Server server_;
  std::mutex mutex_;
  std::vector<std::string> calls_;
  int port_ = 0;
  std::thread thread_;
};

AnonymousSignIn signInNow(PresenceClient& c) {
  AnonymousSignIn out;
  c.signInAnonymouslyAsync([&](const AnonymousSignIn& r) { out = r; });
  // The callback writes to the local out, so it must have run before the function returns.
  c.drain();
  return out;
}

TEST(PresenceClient, WithoutAnAddressSignInFailsAndNothingIsSent) {
  PresenceClient c({});
  const AnonymousSignIn r = signInNow(c);
  EXPECT_TRUE(r.faulted);
  EXPECT_EQ(r.error, "no database address");
  c.setDatabaseUrl("file:///tmp/x");
  EXPECT_EQ(signInNow(c).error, "the database address is not http(s): file:///tmp/x");
}

TEST(PresenceClient, WritesCarryTheTokenAndARecordIsRemovedOnce) {
  RecordingPresenceServer server(60);
  // The extra slash checks the joining of address and path: the recorded paths still begin with a
  // single one.
  PresenceClient c({server.url() + "/", 5});
  const AnonymousSignIn r = signInNow(c);
  ASSERT_TRUE(r.succeeded()) << r.error;
  EXPECT_EQ(r.userId, "u1");
  DatabaseReference record = c.root().child("activeUsers/quenzibeats/u1");
  // Registering sends nothing by itself; the first request recorded is the PUT from the line after
  // it.
  record.removeOnDisconnect();
  record.setServerTimestamp();
  record.removeValue();
  record.removeValue();  // nothing left to remove: nothing sent
  // The client must encode the question mark, or the path would end before it and the rest would
  // become a query.
  c.root().child("activeUsers/a b/?x").setServerTimestamp();
  c.drain();
  EXPECT_EQ(server.calls(), (std::vector<std::string>{
                                R"(PUT /records/activeUsers/quenzibeats/u1 Bearer secret-token {"value":{".sv":"timestamp"}})",
                                "DELETE /records/activeUsers/quenzibeats/u1 Bearer secret-token ",
                                // (the server decodes the path: the '?' arrived in it, not as a query)
                                R"(PUT /records/activeUsers/a b/?x Bearer secret-token {"value":{".sv":"timestamp"}})"}));
}

TEST(PresenceClient, ALiveRecordRegisteredForRemovalOnDisconnectIsRenewed) {
  RecordingPresenceServer server(0.3);  // renewed every 0.1 s
  PresenceClient c({server.url(), 5});
  ASSERT_TRUE(signInNow(c).succeeded());
  DatabaseReference kept = c.root().child("activeUsers/app/u1");
  kept.removeOnDisconnect();
  kept.setServerTimestamp();
  c.root().child("activeUsers/app/other").setServerTimestamp();  // not registered: written once
  auto puts = [&](const std::string& path) {
    int n = 0;
    // The space after the path stops a longer path with the same beginning from being counted.
    for (const auto& call : server.calls()) n += call.rfind("PUT " + path + " ", 0) == 0;
    return n;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Four PUTs are the first write and three renewals, about 0.3 s in; the ten seconds only bound a
  // run where renewals fail to come.
  while (puts("/records/activeUsers/app/u1") < 4 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(puts("/records/activeUsers/app/u1"), 4);
  EXPECT_EQ(puts("/records/activeUsers/app/other"), 1);
  kept.removeValue();
  c.drain();
  // Counted after drain(), so a renewal sent before the removal is already included.
  const int after = puts("/records/activeUsers/app/u1");
  // 350 ms spans three renewal intervals of 0.1 s, enough for a renewal that wrongly went on to
  // show.
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  EXPECT_EQ(puts("/records/activeUsers/app/u1"), after) << "a removed record is not renewed";
}

// The service layers' worker is where answers from a server are read: whatever a task throws
// stays there, is logged, and the tasks after it still run.
TEST(ServiceWorker, ATaskThatThrowsIsLoggedAndTheWorkerGoesOn) {
  Log::beginCapture();
  std::vector<int> ran;
  {
    services::TaskThread worker;
    worker.post([&] { ran.push_back(1); });
    worker.post([] { throw std::runtime_error("a hostile answer"); });
    // An int is not a std::exception, so only a catch-all can stop it, and the log line has no
    // message to add.
    worker.post([] { throw 42; });
    worker.post([&] { ran.push_back(2); });
    // ran has no lock, so it is read only after the worker has finished its tasks.
    worker.drain();
  }
  const auto lines = Log::endCapture();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  std::vector<std::string> texts;
  for (const auto& l : lines) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a service task failed: a hostile answer", "a service task failed"}));
}

}  // namespace
}  // namespace vrinko

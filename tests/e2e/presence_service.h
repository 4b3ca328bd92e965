#pragma once
// Redis and the presence service (tools/presence_server) on free ports of 127.0.0.1, started and
// stopped by the tests themselves; records live `ttl` seconds without a renewal.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "vrinko/net/http_call.h"

extern char** environ;

namespace vrinko::e2e {

// A port nobody listens on now (the system's pick for a socket that is closed again at once).
inline int freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

// Steps until the condition holds; false after `limit` seconds of wall-clock time.
inline bool waitUntil(const std::function<bool()>& done, double limit = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Starts a program (no shell); its pid, or -1.
inline pid_t spawn(const std::vector<std::string>& argv, const std::string& logFile = "/dev/null") {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

inline void stop(pid_t& pid, int sig = SIGTERM) {
  if (pid <= 0) return;
  ::kill(pid, sig);
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = -1;
}

inline bool programExists(const std::string& name) {
  return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

class PresenceService {
 public:
  static constexpr double kTtl = 2.0;

  // Empty error when both run.
  std::string start(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    const int redisPort = freePort();
    redis_ = spawn({"redis-server", "--port", std::to_string(redisPort), "--bind", "127.0.0.1", "--save", "",
                    "--appendonly", "no", "--dir", dir.string()},
                   (dir / "redis.log").string());
    if (redis_ < 0) return "cannot start redis-server";
    port_ = freePort();
    // The service retries nothing at start: wait for Redis first.
    const bool redisUp = waitUntil([&] { return std::system(("redis-cli -p " + std::to_string(redisPort) + " ping > /dev/null 2>&1").c_str()) == 0; }, 10);
    if (!redisUp) return "redis-server did not answer";
    // Run as a program: its first line names Debian's Python, which has the service's libraries.
    server_ = spawn(
        {std::string(VRINKO_SOURCE_DIR) + "/tools/presence_server/presence_server.py", "--port", std::to_string(port_),
         "--redis-port", std::to_string(redisPort), "--ttl", std::to_string(kTtl), "--quiet"},
        (dir / "presence.log").string());
    if (server_ < 0) return "cannot start the presence service";
    if (!waitUntil([&] { return online("probe") == 0; }, 10)) return "the presence service did not answer";
    return {};
  }
  ~PresenceService() {
    stop(server_);
    stop(redis_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The players online under an app, or -1 when the service does not answer.
  int online(const std::string& app = "quenzibeats") const {
    HttpCall c;
    c.url = url() + "/online/" + app;
    c.timeoutSeconds = 2;
    const HttpReply r = httpSend(c);
    if (!r.ok()) return -1;
    const auto j = nlohmann::json::parse(r.body, nullptr, false);
    return j.is_object() ? j.value("online", -1) : -1;
  }
  HttpReply send(const std::string& method, const std::string& path, const std::string& token = "",
                 const std::string& body = "") const {
    HttpCall c;
    c.method = method;
    c.url = url() + path;
    c.body = body;
    if (!token.empty()) c.headers.push_back("Authorization: Bearer " + token);
    return httpSend(c);
  }

 private:
  pid_t redis_ = -1, server_ = -1;
  int port_ = 0;
};

}  // namespace vrinko::e2e

/*
 * Checks an address and hands it to an external program in a child process. open() does not wait
 * for that program, so true means it was started, not that the page was shown.
 */
#include "vrinko/net/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <thread>

#include "vrinko/core/log.h"

extern char** environ;

namespace vrinko {

bool UrlOpener::isAcceptable(const std::string& url) {
  if (url.empty() || url.front() == '-') return false;
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    return false;
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

bool SystemUrlOpener::open(const std::string& url) {
  if (!isAcceptable(url)) {
    Log::error("Refusing to open the address \"" + url + "\"");
    return false;
  }
  // argv needs writable char pointers, hence the local copies.
  std::string prog = program_;
  std::string arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::error("Cannot start " + program_ + " to open " + url);
    return false;
  }
  // Reap the handler when it ends so that it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace vrinko

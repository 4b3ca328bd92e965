#pragma once
// Opens an address with the desktop's handler (store pages, promoted games, the rating link).
// The system opener runs xdg-open with the address as one argument, never through a shell; the
// fake one only records what it was asked. Reach it as world.services().get<UrlOpener>().
#include <string>
#include <vector>

namespace vrinko {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when the address is refused (empty, control characters, a leading '-', no scheme)
  // or the handler could not be started.
  virtual bool open(const std::string& url) = 0;
  static bool isAcceptable(const std::string& url);
};

class SystemUrlOpener final : public UrlOpener {
 public:
  explicit SystemUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  bool open(const std::string& url) override;

 private:
  std::string program_;
};

class FakeUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override {
    if (!isAcceptable(url)) return false;
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

}  // namespace vrinko

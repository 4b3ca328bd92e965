#pragma once
// Deployment settings (service hosts, time-outs, size caps, ...), read once at start.
//
// Three layers, later ones win: the defaults in assets/settings.json (which also fix each key's
// type), $XDG_CONFIG_HOME/vrinko/settings.json (default ~/.config/vrinko/settings.json), and
// --set key=value on the command line. A key the defaults do not have, or a value of another
// type, is reported with where it came from and ignored.
// Keys are flat texts with dots ("web.timeoutSeconds"); values are bool, integer, number or text.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vrinko {

class World;

class Settings {
 public:
  using Value = std::variant<bool, std::int64_t, double, std::string>;
  using Overrides = std::vector<std::pair<std::string, std::string>>;

  // settings.json in the assets folder (see vrinko/core/asset_dirs.h).
  static std::filesystem::path defaultsFile();
  // $XDG_CONFIG_HOME/vrinko/settings.json, else ~/.config/vrinko/settings.json.
  static std::filesystem::path userFile();

  // Reads the three layers. An absent user file is fine; an absent defaults file is an error line.
  static Settings load(const Overrides& commandLine = {}, const std::filesystem::path& defaults = defaultsFile(),
                       const std::filesystem::path& user = userFile());
  // Makes settings the world's Settings service and returns it.
  static Settings& install(World& world, Settings settings);

  Settings() = default;

  bool has(const std::string& key) const { return values_.count(key) > 0; }
  bool getBool(const std::string& key, bool fallback = false) const;
  std::int64_t getInt(const std::string& key, std::int64_t fallback = 0) const;
  double getNumber(const std::string& key, double fallback = 0) const;  // integers read as numbers too
  std::string getString(const std::string& key, const std::string& fallback = {}) const;
  // Where the key's value came from ("defaults", a file path, "--set").
  std::string sourceOf(const std::string& key) const;

  // Sets a key the defaults know, with the value given as text (the --set form); false and an
  // error line when the key is unknown or the text does not fit its type.
  bool setFromText(const std::string& key, const std::string& text, const std::string& source);
  // Adds a key with its default (tests, and modules that bring their own keys).
  void define(const std::string& key, Value v) { values_[key] = {std::move(v), "defaults"}; }

 private:
  struct Entry {
    Value value;
    std::string source;
  };
  void readFile(const std::filesystem::path& file, bool defining);
  std::map<std::string, Entry> values_;
};

}  // namespace vrinko

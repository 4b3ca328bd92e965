/*
 * Builds one table of typed values from the defaults, the user file and the command line. The
 * defaults pass creates the entries, and the type each one gets there is the pattern that
 * fromJson() and fromText() hold later layers to. An override therefore replaces a value and its
 * source but never adds a key or changes a type. The getters do not report errors: an unknown key
 * or another type gives the caller's fallback.
 */
#include "vrinko/settings/settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "vrinko/core/asset_dirs.h"
#include "vrinko/core/file_io.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

namespace vrinko {

namespace {
// A settings file is a page of keys; past 1 MB it is not one.
constexpr std::size_t kMaxFileBytes = 1u << 20;

// The cases follow the order of the alternatives in Settings::Value, as do those in fromJson() and
// fromText(); reordering the variant means changing all three.
const char* typeName(const Settings::Value& v) {
  switch (v.index()) {
    case 0: return "true or false";
    case 1: return "a whole number";
    case 2: return "a number";
    default: return "a text";
  }
}

// The JSON value as the type the default has, if it fits.
bool fromJson(const nlohmann::json& j, const Settings::Value& like, Settings::Value& out) {
  switch (like.index()) {
    case 0: if (!j.is_boolean()) return false; out = j.get<bool>(); return true;
    case 1: if (!j.is_number_integer()) return false; out = j.get<std::int64_t>(); return true;
    // A whole number fits here, so 5 is stored as 5.0. The reverse does not hold: 5.0 is refused
    // for an integer key, since the JSON library keeps it as a float.
    case 2:
      if (!j.is_number() || !std::isfinite(j.get<double>())) return false;
      out = j.get<double>();
      return true;
    default: if (!j.is_string()) return false; out = j.get<std::string>(); return true;
  }
}

// Strict parse of a command-line text into the type of like; out is written only on success. The
// whole text must be used up: for "12x" from_chars stops at the x, so r.ptr differs from e and the
// value is refused. Leading spaces or a plus sign are refused as well.
bool fromText(const std::string& t, const Settings::Value& like, Settings::Value& out) {
  const char* b = t.data();
  const char* e = t.data() + t.size();
  switch (like.index()) {
    case 0:
      if (t == "true" || t == "1") { out = true; return true; }
      if (t == "false" || t == "0") { out = false; return true; }
      return false;
    case 1: {
      std::int64_t v = 0;
      auto r = std::from_chars(b, e, v);
      if (t.empty() || r.ec != std::errc() || r.ptr != e) return false;
      out = v;
      return true;
    }
    case 2: {
      double v = 0;
      auto r = std::from_chars(b, e, v);
      // "nan" and "inf" read as numbers; no setting means either.
      if (t.empty() || r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return false;
      out = v;
      return true;
    }
    default: out = t; return true;
  }
}
}  // namespace

std::filesystem::path Settings::defaultsFile() { return assetDirs().assets / "settings.json"; }

std::filesystem::path Settings::userFile() {
  // A variable that is set but empty counts as unset, here and for HOME; with neither, the path is
  // relative to the working directory.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::filesystem::path(x) / "vrinko/settings.json";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".config/vrinko/settings.json";
}

Settings Settings::load(const Overrides& commandLine, const std::filesystem::path& defaults,
                        const std::filesystem::path& user) {
  Settings s;
  std::error_code ec;
  // The defaults must be read first: the later layers look their keys up in what this pass
  // creates, so without it each override is reported as unknown.
  if (!std::filesystem::exists(defaults, ec)) Log::error("settings: the defaults file " + defaults.string() + " is missing");
  else s.readFile(defaults, true);
  if (!user.empty() && std::filesystem::exists(user, ec)) s.readFile(user, false);
  for (const auto& [k, v] : commandLine) s.setFromText(k, v, "--set");
  return s;
}

Settings& Settings::install(World& world, Settings settings) {
  // The service registry shares ownership through p, so the returned reference lasts as long as
  // the registry keeps the object.
  auto p = std::make_shared<Settings>(std::move(settings));
  world.engine().services().set<Settings>(p);
  return *p;
}

void Settings::readFile(const std::filesystem::path& file, bool defining) {
  std::string text, why;
  if (!readRegularFile(file, kMaxFileBytes, text, why)) {
    Log::error("settings: " + file.string() + " " + why + "; ignored");
    return;
  }
  // The false turns exceptions off: malformed JSON comes back as a discarded value, tested below.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::error("settings: " + file.string() + " is not a JSON object of settings; ignored");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    if (defining) {
      // Integers are tested before numbers because is_number() is true for both. How a default is
      // written thus fixes the type: 30 makes an integer key that later refuses 2.5, while 30.0
      // makes a number key that accepts both.
      if (v.is_boolean()) values_[key] = {v.get<bool>(), "defaults"};
      else if (v.is_number_integer()) values_[key] = {v.get<std::int64_t>(), "defaults"};
      else if (v.is_number() && std::isfinite(v.get<double>())) values_[key] = {v.get<double>(), "defaults"};
      else if (v.is_string()) values_[key] = {v.get<std::string>(), "defaults"};
      else Log::error("settings: \"" + key + "\" in " + file.string() + " is not a bool, number or text; ignored");
      continue;
    }
    auto e = values_.find(key);
    if (e == values_.end()) {
      Log::error("settings: unknown key \"" + key + "\" in " + file.string() + "; ignored");
      continue;
    }
    // Converted into a separate value, so a refused one leaves the earlier layer's value and
    // source in place.
    Value out;
    if (!fromJson(v, e->second.value, out)) {
      Log::error("settings: \"" + key + "\" in " + file.string() + " should be " + typeName(e->second.value) + "; ignored");
      continue;
    }
    e->second = {std::move(out), file.string()};
  }
}

bool Settings::setFromText(const std::string& key, const std::string& text, const std::string& source) {
  auto e = values_.find(key);
  if (e == values_.end()) {
    Log::error("settings: unknown key \"" + key + "\" in " + source + "; ignored");
    return false;
  }
  Value out;
  if (!fromText(text, e->second.value, out)) {
    Log::error("settings: \"" + key + "\" in " + source + " should be " + typeName(e->second.value) + ", not \"" + text +
               "\"; ignored");
    return false;
  }
  e->second = {std::move(out), source};
  return true;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
  auto e = values_.find(key);
  // get_if gives null when another type is held, so a mismatch ends in the fallback just like an
  // unknown key.
  const bool* v = e == values_.end() ? nullptr : std::get_if<bool>(&e->second.value);
  return v ? *v : fallback;
}

std::int64_t Settings::getInt(const std::string& key, std::int64_t fallback) const {
  auto e = values_.find(key);
  const std::int64_t* v = e == values_.end() ? nullptr : std::get_if<std::int64_t>(&e->second.value);
  return v ? *v : fallback;
}

// Widens integers, but getInt() does not narrow: a stored 2.5 read with getInt() gives the
// fallback.
double Settings::getNumber(const std::string& key, double fallback) const {
  auto e = values_.find(key);
  if (e == values_.end()) return fallback;
  if (const double* d = std::get_if<double>(&e->second.value)) return *d;
  if (const std::int64_t* i = std::get_if<std::int64_t>(&e->second.value)) return static_cast<double>(*i);
  return fallback;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
  auto e = values_.find(key);
  const std::string* v = e == values_.end() ? nullptr : std::get_if<std::string>(&e->second.value);
  return v ? *v : fallback;
}

std::string Settings::sourceOf(const std::string& key) const {
  auto e = values_.find(key);
  return e == values_.end() ? "" : e->second.source;
}

}  // namespace vrinko

/*
 * Keeps the window's place in a small JSON file between runs; a missing file or one without a
 * usable size and position loads as nothing, which leaves the default place.
 */
#include "window_state.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "vrinko/core/log.h"

namespace vrinko {

std::optional<WindowPlacement> loadWindowPlacement(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  // With exceptions off, broken text gives a discarded value that is no object, so it ends in the
  // same warning as a missing key.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  const auto whole = [&](const char* key) { return j.is_object() && j.contains(key) && j[key].is_number_integer(); };
  if (!whole("x") || !whole("y") || !whole("width") || !whole("height")) {
    Log::warning("the window state " + file.string() + " is not readable; the window opens at its default place");
    return std::nullopt;
  }
  WindowPlacement p;
  p.x = j["x"].get<int>();
  p.y = j["y"].get<int>();
  p.width = j["width"].get<int>();
  p.height = j["height"].get<int>();
  p.hasPosition = true;
  p.fullscreen = j.value("fullscreen", false);
  if (p.width <= 0 || p.height <= 0) return std::nullopt;
  return p;
}

bool saveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& p) {
  std::error_code ec;
  // ec is not looked at: without the folder the open below fails and the stream makes the result
  // false.
  std::filesystem::create_directories(file.parent_path(), ec);
  const nlohmann::ordered_json j = {
      {"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}};
  std::ofstream out(file, std::ios::trunc);
  out << j.dump() << '\n';
  return static_cast<bool>(out);
}

}  // namespace vrinko

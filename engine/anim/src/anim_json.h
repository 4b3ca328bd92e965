#pragma once
// JSON readers shared by the animation asset loaders (internal).
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "vrinko/anim/animation_clip.h"
#include "vrinko/core/reflect.h"

namespace vrinko::anim::detail {

std::shared_ptr<AnimationClip> clipFromJson(const nlohmann::json& j, const std::string& name, const AssetFetch& fetch);
// An event or operation argument: nothing, true/false, a number or a text.
OpArg argFromJson(const nlohmann::json& j);
nlohmann::json readJsonFile(const std::filesystem::path& file);
// A member's value, or `fallback` when it is absent (find-based: json::value trips the
// null-dereference warning under inlining).
template <class T>
T valueOr(const nlohmann::json& j, const char* key, T fallback) {
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? fallback : it->template get<T>();
}
// The fetch to use: the given one, else the default.
AssetFetch fetchOrDefault(const AssetFetch& fetch);

}  // namespace vrinko::anim::detail

/*
 * Turns clip JSON into an AnimationClip and samples its tracks at a given time. Loading from a
 * file and parsing a text both end in clipFromJson, which ties every track to an animatable
 * property, reads its keys, puts keys and events in time order and settles the clip length.
 * Sampling relies on what loading leaves behind: a track has a binder and at least one key, and
 * its keys are sorted.
 */
#include "vrinko/anim/animation_clip.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "anim_json.h"
#include "vrinko/core/easing.h"

namespace vrinko {

using nlohmann::json;

std::size_t Track::segment(double t) const {
  // The last key whose time is <= t.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](double x, const Keyframe& k) { return x < k.time; });
  // With keys at 0, 1 and 2, both 1 and 1.5 give index 1. A time before the first key gives 0 as
  // well, so callers must handle t < keys[0].time themselves.
  return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

void Track::sample(double t, float* out) const {
  const int n = valueWidth(binder->kind);
  const std::size_t i = segment(t);
  const Keyframe& a = keys[i];
  // The key's own value holds before the first key, from the last key on, and along a stepped key.
  // Past this test t lies strictly between two keys, so the division below cannot be by zero; two
  // keys at the same time simply make a jump.
  if (i + 1 >= keys.size() || t <= a.time || a.interp == Interp::Step) {
    std::copy(a.v, a.v + n, out);
    return;
  }
  const Keyframe& b = keys[i + 1];
  // Linear keys at 1 and 3 with values 10 and 20, sampled at 1.5, give u = 0.25 and a result of
  // 12.5.
  double u = (t - a.time) / (b.time - a.time);
  if (a.interp == Interp::Eased) u = ease(a.ease, u);
  const auto uf = static_cast<float>(u);
  for (int c = 0; c < n; ++c) out[c] = a.v[c] + (b.v[c] - a.v[c]) * uf;
}

// Assets cannot be blended, so the key at or before t decides. The reference points into the keys
// and lasts only as long as they are left alone.
const std::shared_ptr<void>& Track::sampleAsset(double t) const { return keys[segment(t)].asset; }

namespace anim::detail {

json readJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

AssetFetch fetchOrDefault(const AssetFetch& fetch) { return fetch ? fetch : defaultAssetFetch(); }

OpArg argFromJson(const json& j) {
  if (j.is_null()) return OpArg{};
  if (j.is_boolean()) return j.get<bool>();
  // Tested before is_number(), which is true for integers too: 3 becomes an int, 3.0 a float.
  if (j.is_number_integer()) return j.get<int>();
  if (j.is_number()) return j.get<float>();
  if (j.is_string()) return j.get<std::string>();
  throw std::runtime_error("an event argument must be true/false, a number or a text");
}

namespace {

const PropertyBinder& binderFor(const json& t) {
  const std::string property = t.value("property", "");
  if (property.empty()) throw std::runtime_error("a track needs a \"property\"");
  const std::string component = t.value("component", "");
  const auto& reg = PropertyBinders::instance();
  const PropertyBinder* b = nullptr;
  if (!component.empty()) {
    b = reg.find(component, property);
  } else {
    // Without a component name, a property that both Transform and Object offer goes to Transform.
    b = reg.find("Transform", property);
    if (!b) b = reg.find("Object", property);
  }
  if (!b) {
    throw std::runtime_error("no animatable property \"" + (component.empty() ? "" : component + ".") + property + "\"");
  }
  return *b;
}

Keyframe keyFromJson(const json& k, const PropertyBinder& b, const AssetFetch& fetch) {
  Keyframe key;
  if (!k.contains("t") || !k["t"].is_number()) throw std::runtime_error("a key needs a time \"t\"");
  key.time = k["t"].get<double>();
  if (!k.contains("v")) throw std::runtime_error("a key needs a value \"v\"");
  const json& v = k["v"];
  const int width = valueWidth(b.kind);
  if (b.kind == ValueKind::Asset) {
    if (v.is_null()) {
      key.asset = nullptr;
    } else if (v.is_string()) {
      key.asset = fetch(b.assetKind, v.get<std::string>());
    } else {
      throw std::runtime_error("a " + b.property + " key needs an asset path");
    }
  } else if (v.is_boolean()) {
    key.v[0] = v.get<bool>() ? 1.0f : 0.0f;
  } else if (v.is_number()) {
    // A single number fills every component (a uniform scale).
    std::fill(key.v, key.v + width, v.get<float>());
  } else if (v.is_array() && static_cast<int>(v.size()) >= std::min(width, 2) && static_cast<int>(v.size()) <= width) {
    // A property three numbers wide accepts two or three here; with two, the third component stays
    // as Keyframe initialises it.
    for (std::size_t c = 0; c < v.size(); ++c) {
      if (!v[c].is_number()) throw std::runtime_error("key values must be numbers");
      key.v[c] = v[c].get<float>();
    }
    // A color written as three numbers is opaque.
    if (b.kind == ValueKind::Color && v.size() == 3) key.v[3] = 1.0f;
  } else {
    throw std::runtime_error("a " + b.property + " key needs " + std::to_string(width) + " numbers");
  }
  // These kinds have no values in between, so they step whatever "interp" says, and an unknown
  // name is not refused for them.
  const bool stepped = b.kind == ValueKind::Asset || b.kind == ValueKind::Bool || b.kind == ValueKind::Int;
  // A key's interpolation shapes the stretch from that key to the next one, not the one leading up
  // to it.
  const std::string interp = k.value("interp", "linear");
  if (stepped || interp == "step") {
    key.interp = Interp::Step;
  } else if (interp == "linear") {
    key.interp = Interp::Linear;
  } else if (auto e = easeFromName(interp)) {
    key.interp = Interp::Eased;
    key.ease = *e;
  } else {
    throw std::runtime_error("unknown interpolation \"" + interp + "\"");
  }
  return key;
}

}  // namespace

std::shared_ptr<AnimationClip> clipFromJson(const json& j, const std::string& name, const AssetFetch& fetchIn) {
  if (!j.is_object()) throw std::runtime_error("a clip must be a JSON object");
  const AssetFetch fetch = fetchOrDefault(fetchIn);
  auto clip = std::make_shared<AnimationClip>();
  clip->name = j.value("name", name);
  clip->loop = j.value("loop", false);
  double last = 0;
  if (j.contains("tracks")) {
    for (const json& t : j.at("tracks")) {
      Track track;
      track.path = t.value("path", "");
      track.binder = &binderFor(t);
      for (const json& k : t.at("keys")) track.keys.push_back(keyFromJson(k, *track.binder, fetch));
      if (track.keys.empty()) throw std::runtime_error("the track of " + track.binder->property + " has no keys");
      // Stable, so keys at the same time stay in file order: the last of them is the value the
      // track jumps to.
      std::stable_sort(track.keys.begin(), track.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
      last = std::max(last, track.keys.back().time);
      clip->tracks.push_back(std::move(track));
    }
  }
  if (j.contains("events")) {
    for (const json& e : j.at("events")) {
      ClipEvent ev;
      if (!e.contains("time") || !e["time"].is_number()) throw std::runtime_error("an event needs a \"time\"");
      ev.time = e["time"].get<double>();
      ev.function = e.value("function", "");
      if (ev.function.empty()) throw std::runtime_error("an event needs a \"function\"");
      if (e.contains("arg")) ev.arg = argFromJson(e["arg"]);
      if (ev.time < 0) throw std::runtime_error("an event time must not be negative");
      last = std::max(last, ev.time);
      clip->events.push_back(std::move(ev));
    }
  }
  // Without a "length" the clip ends at its last key or event: keys up to 1.5 and an event at 2
  // give 2.
  clip->length = j.contains("length") ? j.at("length").get<double>() : last;
  if (clip->length < 0) throw std::runtime_error("a clip length must not be negative");
  // Events past the end of the clip fire at its end.
  for (auto& e : clip->events) e.time = std::min(e.time, clip->length);
  // Sorted after the clamp above, so events written at 5 and then 3 in a clip of length 2 both
  // land on 2 and fire in file order.
  std::stable_sort(clip->events.begin(), clip->events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  return clip;
}

}  // namespace anim::detail

std::shared_ptr<AnimationClip> AnimationClip::loadFile(const std::filesystem::path& file, const AssetFetch& fetch) {
  // Kept outside the try block because readJsonFile already puts the file name in its errors.
  const json j = anim::detail::readJsonFile(file);
  try {
    return anim::detail::clipFromJson(j, file.stem().string(), fetch);
  } catch (const std::exception& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

std::shared_ptr<AnimationClip> AnimationClip::parse(const std::string& text, const std::string& name, const AssetFetch& fetch) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("clip: ") + e.what());
  }
  return anim::detail::clipFromJson(j, name, fetch);
}

}  // namespace vrinko

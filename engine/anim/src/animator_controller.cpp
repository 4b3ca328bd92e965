/*
 * Builds animator controllers from JSON. Loading from a file and parsing from text both end in
 * controllerFromJson, which makes the layers, their states, and each state's clip and behaviours,
 * from the outside in. Bad input throws std::runtime_error; on the way out the state's name, and
 * for files the path, are put in front of the message. Behaviour types must be in the
 * StateBehaviourRegistry before a controller that uses them is loaded.
 */
#include "vrinko/anim/animator_controller.h"

#include <stdexcept>

#include "anim_json.h"

namespace vrinko {

using nlohmann::json;

int AnimatorLayer::find(const std::string& stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

namespace {

BehaviourSpec behaviourFromJson(const json& b) {
  BehaviourSpec spec;
  spec.type = b.value("type", "");
  if (spec.type.empty()) throw std::runtime_error("a behaviour needs a \"type\"");
  // Without "fields" the factory receives a null JSON value, not an empty object.
  const json fields = b.contains("fields") ? b["fields"] : json();
  // Built once now, so that a bad field fails the load instead of the first animator using it.
  (void)StateBehaviourRegistry::instance().create(spec.type, fields);
  // The lambda owns copies of the type and fields, so it outlives the parsed document. The factory
  // is looked up on every call, so one replaced later takes effect here too.
  spec.create = [type = spec.type, fields] { return StateBehaviourRegistry::instance().create(type, fields); };
  return spec;
}

AnimatorState stateFromJson(const json& s, const AssetFetch& fetch) {
  AnimatorState st;
  st.name = s.value("name", "");
  if (st.name.empty()) throw std::runtime_error("a state needs a \"name\"");
  try {
    st.speed = s.value("speed", 1.0f);
    // A state without a clip gets an empty one carrying the state's name, so users of the state
    // need not handle a missing clip.
    if (!s.contains("clip") || s["clip"].is_null()) {
      st.clip = std::make_shared<AnimationClip>();
      st.clip->name = st.name;
    } else if (s["clip"].is_string()) {
      // The cast from shared_ptr<void> is unchecked: a fetch function must return an AnimationClip
      // for this kind.
      st.clip = std::static_pointer_cast<AnimationClip>(fetch(AnimationClip::kAssetKind, s["clip"].get<std::string>()));
      if (!st.clip) throw std::runtime_error("clip " + s["clip"].get<std::string>() + " could not be loaded");
    } else {
      st.clip = anim::detail::clipFromJson(s["clip"], st.name, fetch);
    }
    if (s.contains("behaviours"))
      for (const json& b : s["behaviours"]) st.behaviours.push_back(behaviourFromJson(b));
  } catch (const std::exception& e) {
    throw std::runtime_error("state " + st.name + ": " + e.what());
  }
  return st;
}

AnimatorLayer layerFromJson(const json& l, const AssetFetch& fetch, std::size_t index) {
  AnimatorLayer layer;
  // Unnamed layers are named by position: index 0 is "Base Layer", index 1 is "Layer 1".
  layer.name = l.value("name", index == 0 ? std::string("Base Layer") : "Layer " + std::to_string(index));
  if (!l.contains("states") || !l["states"].is_array() || l["states"].empty())
    throw std::runtime_error("layer " + layer.name + " needs at least one state");
  for (const json& s : l["states"]) {
    AnimatorState st = stateFromJson(s, fetch);
    // Checked before the push, so find() sees just the earlier states. Names must be unique
    // because find() stops at the first match.
    if (layer.find(st.name) >= 0) throw std::runtime_error("layer " + layer.name + " has two states named " + st.name);
    layer.states.push_back(std::move(st));
  }
  if (l.contains("default")) {
    const std::string d = l["default"].get<std::string>();
    layer.defaultState = layer.find(d);
    if (layer.defaultState < 0) throw std::runtime_error("layer " + layer.name + " has no default state " + d);
  }
  return layer;
}

std::shared_ptr<AnimatorController> controllerFromJson(const json& j, const std::string& name, const AssetFetch& fetchIn) {
  if (!j.is_object()) throw std::runtime_error("a controller must be a JSON object");
  const AssetFetch fetch = anim::detail::fetchOrDefault(fetchIn);
  auto c = std::make_shared<AnimatorController>();
  c->name = j.value("name", name);
  if (j.contains("layers")) {
    // size() is read before the push, so it is the index of the layer being built.
    for (const json& l : j["layers"]) c->layers.push_back(layerFromJson(l, fetch, c->layers.size()));
  } else {
    // Short form: the root object is itself the only layer. Its "name" then names both the
    // controller and the layer.
    c->layers.push_back(layerFromJson(j, fetch, 0));
  }
  // Reached when "layers" is present but empty.
  if (c->layers.empty()) throw std::runtime_error("a controller needs a layer");
  return c;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::loadFile(const std::filesystem::path& file, const AssetFetch& fetch) {
  const json j = anim::detail::readJsonFile(file);
  try {
    return controllerFromJson(j, file.stem().string(), fetch);
  } catch (const std::exception& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& text, const std::string& name, const AssetFetch& fetch) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("controller: ") + e.what());
  }
  return controllerFromJson(j, name, fetch);
}

}  // namespace vrinko

#pragma once
// Small components the scene tests load from files: an enum, colours, a list of records, object
// and component references, an asset, a template reference and a button-like event.
#include <memory>
#include <string>
#include <vector>

#include "vrinko/core/event.h"
#include "vrinko/core/math.h"
#include "vrinko/core/template.h"
#include "vrinko/core/world.h"

namespace vrinko {
template <class R>
struct RecordBuilder;
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace scenetest {

// Every awake of a test component, as the object's path, in the order they ran.
std::vector<std::string>& awakeLog();

enum class Mood { Calm = 0, Wild = 3 };

struct Step {
  std::string name;
  int beats = 0;
  float gain = 1;
  static void describe(vrinko::RecordBuilder<Step>& b);
};

// An asset kind the tests register a loader for: the file's text.
struct TextAsset {
  static constexpr const char* kAssetKind = "testtext";
  std::string text;
};

class SceneLamp : public vrinko::Component {
 public:
  void awake() override { awakeLog().push_back(object().path()); }
  void Toggle() { lit = !lit; }
  void SetLevel(int v) { level = v; }
  void Say(std::string s) { said.push_back(std::move(s)); }
  bool lit = false;
  int level = 0;
  std::vector<std::string> said;
  static void describe(vrinko::TypeBuilder<SceneLamp>& b);
};

class SceneMixer : public vrinko::Component {
 public:
  void awake() override { awakeLog().push_back(object().path()); }
  Mood mood = Mood::Calm;
  vrinko::Color tint;
  vrinko::Color32 badge;
  std::vector<Step> steps;
  vrinko::Vec2 offset;
  vrinko::Handle<vrinko::Object> partner;
  vrinko::Handle<SceneLamp> lamp;
  std::shared_ptr<TextAsset> jingle;
  std::shared_ptr<vrinko::ObjectTemplate> spawn;
  static void describe(vrinko::TypeBuilder<SceneMixer>& b);
};

class ScenePushButton : public vrinko::Component {
 public:
  vrinko::Event<> onClick;
  static void describe(vrinko::TypeBuilder<ScenePushButton>& b);
};

}  // namespace scenetest

#pragma once
// Builds objects from checked scene and template files, and is the LoadContext their field
// readers see: object references are collected while the file is built and resolved once every
// object of it exists; assets come from Resources.
//
// A scene or template is first built as a trial under an inactive holder (no awake, no
// onEnable: nothing runs), which finds every bad field value, missing asset and dangling
// reference; the holder is then destroyed. Only a trial that succeeds is followed by the real
// build, so a failed load never leaves half a scene behind.
#include <functional>
#include <string>
#include <vector>

#include "scene_plan.h"
#include "vrinko/core/reflect.h"

namespace vrinko {

class World;
class Object;
class Component;

class SceneBuilder final : public LoadContext {
 public:
  // Scene: paths are from the file's roots, then the kept objects. Template (built from code):
  // paths are within the template, then anywhere in the world.
  enum class Mode { Scene, Template };
  SceneBuilder(World& world, Resources& resources, Mode mode) : world_(world), res_(resources), mode_(mode) {}

  Object* buildSceneRoot(const ObjectPlan& plan, const JsonDocument& doc, Object* parent);
  Object* buildTemplate(const JsonTemplate& tmpl, Object* parent);
  // Resolves the collected references, then runs deferred work. Throws SourceError.
  void finish();

  // Runs body under a fresh inactive holder, then destroys the holder; returns the error or "".
  static std::string trial(World& world, Resources& resources, Mode mode,
                           const std::function<void(SceneBuilder&, Object* holder)>& body);

  void resolveObject(const std::string& path, std::function<void(Object*)> assign) override;
  std::shared_ptr<void> loadAsset(const std::string& kind, const std::string& path) override;
  void defer(std::function<void()> fn) override;

 private:
  struct Scope {
    const JsonDocument* doc = nullptr;
    Object* root = nullptr;  // a template instance's root; nullptr at file level of a scene
  };
  struct Pending {
    std::string path;
    Scope scope;
    const nlohmann::json* at;
    std::string what;
    const Component* component;
    const FieldInfo* field;
    std::function<void(Object*)> assign;
  };

  Object* build(const ObjectPlan& plan, Scope scope, Object* parent, bool newScope);
  void applyFields(Component& c, const ComponentPlan& plan, Scope scope, bool again = false);
  void applyOverride(Object& root, const OverridePlan& o, Scope scope);
  Object* find(const std::string& path, const Scope& scope) const;
  static Object* findFrom(const std::vector<Object*>& roots, const std::string& path);

  World& world_;
  Resources& res_;
  Mode mode_;
  std::vector<Object*> sceneRoots_;
  std::size_t objectsBuilt_ = 0;  // bounded: templates that include templates multiply
  std::vector<Pending> pending_;
  std::vector<std::function<void()>> deferred_;
  // What is being read right now, for references and errors.
  Scope current_;
  const nlohmann::json* currentAt_ = nullptr;
  const Component* currentComponent_ = nullptr;
  const FieldInfo* currentField_ = nullptr;
  std::string currentWhat_;
};

}  // namespace vrinko

#pragma once
// A template read from a JSON file (one root object). Built by World::instantiate, by scenes
// that place it, and by other templates that nest it.
#include "scene_plan.h"
#include "vrinko/core/template.h"

namespace vrinko {

class JsonTemplate final : public ObjectTemplate {
 public:
  JsonTemplate(std::string name, FilePlan plan, Resources& resources)
      : name_(std::move(name)), plan_(std::move(plan)), resources_(resources) {}
  const std::string& name() const override { return name_; }
  // Builds a copy under parent; on a failure (a reference into the world that has gone) logs
  // the error, removes what was built and returns nullptr.
  Object* build(World& world, Object* parent) const override;

  const ObjectPlan& root() const { return plan_.roots.front(); }
  const JsonDocument& doc() const { return *plan_.doc; }

 private:
  std::string name_;
  FilePlan plan_;
  Resources& resources_;
};

// Reads, checks and trial-builds a template file (the "template" asset loader).
std::shared_ptr<JsonTemplate> loadTemplateFile(const std::filesystem::path& file, const std::string& assetPath,
                                               Resources& resources);

}  // namespace vrinko

/*
 * Loads template files and builds instances from them. Loading parses the file, compiles it to a
 * plan and builds it once under a throwaway holder, so that faults show up at load time as a
 * SourceError. build() then uses a fresh SceneBuilder for each instance and logs a failure instead
 * of throwing it.
 */
#include "json_template.h"

#include "scene_builder.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/scene/resources.h"

namespace vrinko {

Object* JsonTemplate::build(World& world, Object* parent) const {
  Object* root = nullptr;
  try {
    SceneBuilder b(world, resources_, SceneBuilder::Mode::Template);
    root = b.buildTemplate(*this, parent);
    // References between objects are written here, once the whole tree exists.
    b.finish();
    return root;
  } catch (const std::exception& e) {
    if (root) world.engine().destroyImmediate(root);
    Log::error("Template " + name_ + " could not be built: " + e.what());
    return nullptr;
  }
}

std::shared_ptr<JsonTemplate> loadTemplateFile(const std::filesystem::path& file, const std::string& assetPath,
                                               Resources& resources) {
  auto doc = JsonDocument::read(assetPath, file.string());
  FilePlan plan = compileFile(doc, resources);
  // root() takes the first root unchecked, so the count is settled before a JsonTemplate is made.
  if (plan.roots.size() != 1) doc->fail(doc->root()["objects"], "exactly one root object in a template");
  auto tmpl = std::make_shared<JsonTemplate>(file.stem().string(), std::move(plan), resources);
  const std::string err = SceneBuilder::trial(resources.world(), resources, SceneBuilder::Mode::Template,
                                              [&](SceneBuilder& b, Object* holder) { b.buildTemplate(*tmpl, holder); });
  if (!err.empty()) throw SourceError(err);
  return tmpl;
}

}  // namespace vrinko

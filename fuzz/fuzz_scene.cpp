// Scene and template files: parsed with positions, checked against the type registry, and built
// for trial in a world, exactly as a scene load does. A bad file must give an error that names
// the file; nothing may crash, hang or leak. The input may name templates: it is itself the
// template "templates/fuzz.json", so a file that includes itself is covered too.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "json_document.h"
#include "scene_builder.h"
#include "scene_plan.h"
#include "vrinko/core/world.h"
#include "vrinko/scene/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzzsupport::writeScratch("templates/fuzz.json", data, size);
  // A fresh world each time: the resource cache must not carry one input's template to the next.
  vrinko::World world;
  vrinko::Resources& res = vrinko::Resources::install(world);
  res.addRoot(fuzzsupport::scratch());
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    auto plan = vrinko::compileFile(vrinko::JsonDocument::parse("scenes/fuzz.json", text), res);
    const std::string error = vrinko::SceneBuilder::trial(world, res, vrinko::SceneBuilder::Mode::Scene,
                                                          [&](vrinko::SceneBuilder& b, vrinko::Object* holder) {
                                                            for (const auto& root : plan.roots)
                                                              b.buildSceneRoot(root, *plan.doc, holder);
                                                          });
    if (!error.empty() && error.find("fuzz.json") == std::string::npos) __builtin_trap();
  } catch (const vrinko::SourceError& e) {
    if (std::string(e.what()).find("fuzz.json") == std::string::npos) __builtin_trap();
  }
  return 0;
}

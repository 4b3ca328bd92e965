#pragma once
// The checked form of a scene or template file: every key known, every component type and field
// name found in the type registry, every template loaded. Values of fields are kept as the JSON
// they were written as and read by the builder (which is where references and assets resolve).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json_document.h"
#include "vrinko/core/math.h"
#include "vrinko/core/reflect.h"

namespace vrinko {

class Resources;
class JsonTemplate;

struct FieldPlan {
  const FieldInfo* info = nullptr;
  const nlohmann::json* value = nullptr;
};

struct ComponentPlan {
  const TypeInfo* type = nullptr;
  std::optional<bool> enabled;
  std::vector<FieldPlan> fields;
  const nlohmann::json* at = nullptr;
};

// Changes a scene makes to one object of a template instance (path "" is the instance root).
struct OverridePlan {
  std::string path;
  const nlohmann::json* at = nullptr;
  std::optional<bool> active;
  std::optional<std::string> tag;
  std::vector<ComponentPlan> components;  // fields set on the object's first component of the type
};

struct ObjectPlan {
  std::optional<std::string> name;
  std::optional<std::string> tag;
  std::optional<bool> active;
  std::optional<Vec3> position, rotation, scale;
  std::vector<ComponentPlan> components;
  std::vector<ObjectPlan> children;
  std::shared_ptr<const JsonTemplate> tmpl;  // set for a template instance
  std::vector<OverridePlan> overrides;
  const nlohmann::json* at = nullptr;
};

struct FilePlan {
  std::shared_ptr<const JsonDocument> doc;
  std::vector<ObjectPlan> roots;
};

// Checks a parsed file; throws SourceError naming the file, position and what was expected.
// Templates the file uses are loaded through resources.
FilePlan compileFile(std::shared_ptr<const JsonDocument> doc, Resources& resources);

}  // namespace vrinko

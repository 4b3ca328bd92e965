/*
 * Checks a parsed scene or template file and turns it into plans for the builder. compileFile runs
 * a Compiler from the document's root; objectList() and object() call each other down the tree of
 * children, while smaller readers check the shape of single values. The first problem ends the
 * work through doc_.fail, which throws, so no partial plan is returned and code after a check can
 * rely on it. Plans point into the document's JSON, so the document has to outlive them.
 */
#include "scene_plan.h"

#include "json_template.h"
#include "vrinko/scene/resources.h"

namespace vrinko {
namespace {

using nlohmann::json;

class Compiler {
 public:
  Compiler(const JsonDocument& doc, Resources& res) : doc_(doc), res_(res) {}

  std::vector<ObjectPlan> roots() {
    const json& root = doc_.root();
    if (!root.is_object()) doc_.fail(root, "an object {\"objects\": [...]}");
    // Unknown keys are checked before the missing-member test, so a misspelt "object" is reported
    // at its own value rather than as a missing "objects". "name" is accepted but not put in the
    // plan.
    for (auto it = root.begin(); it != root.end(); ++it)
      if (it.key() != "objects" && it.key() != "name") doc_.fail(it.value(), "\"objects\" or \"name\" instead of \"" + it.key() + "\"");
    auto objs = root.find("objects");
    if (objs == root.end()) doc_.fail(root, "a member \"objects\"");
    return objectList(*objs);
  }

 private:
  std::vector<ObjectPlan> objectList(const json& list) {
    if (!list.is_array()) doc_.fail(list, "a list of objects");
    std::vector<ObjectPlan> out;
    out.reserve(list.size());
    for (const json& o : list) out.push_back(object(o));
    return out;
  }

  // The reference is to the string inside the document, so it is valid only while the document
  // lives.
  const std::string& text(const json& v, const char* what) {
    if (!v.is_string()) doc_.fail(v, std::string("a text for ") + what);
    return v.get_ref<const std::string&>();
  }
  bool boolean(const json& v, const char* what) {
    if (!v.is_boolean()) doc_.fail(v, std::string("true or false for ") + what);
    return v.get<bool>();
  }
  float number(const json& v, const char* what) {
    if (!v.is_number()) doc_.fail(v, std::string("a number for ") + what);
    return v.get<float>();
  }
  // A missing third number becomes defaultZ: [2, 3] gives (2, 3, 0) as a position but (2, 3, 1) as
  // a scale, where a z of 0 would flatten the object.
  Vec3 vec3(const json& v, const char* what, float defaultZ) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) doc_.fail(v, std::string("[x, y] or [x, y, z] for ") + what);
    return {number(v[0], what), number(v[1], what), v.size() == 3 ? number(v[2], what) : defaultZ};
  }

  // A lone number is shorthand: a rotation of 90 becomes (0, 0, 90) and a scale of 2 becomes (2,
  // 2, 2). Keys left out leave their optional empty, which keeps "not given" apart from zero.
  void transform(const json& t, ObjectPlan& plan) {
    if (!t.is_object()) doc_.fail(t, "a transform {\"position\", \"rotation\", \"scale\"}");
    for (auto it = t.begin(); it != t.end(); ++it) {
      const json& v = it.value();
      if (it.key() == "position") plan.position = vec3(v, "the position", 0);
      else if (it.key() == "rotation")
        plan.rotation = v.is_number() ? Vec3{0, 0, v.get<float>()} : vec3(v, "the rotation", 0);
      else if (it.key() == "scale")
        plan.scale = v.is_number() ? Vec3{v.get<float>(), v.get<float>(), v.get<float>()} : vec3(v, "the scale", 1);
      else doc_.fail(v, "\"position\", \"rotation\" or \"scale\" instead of \"" + it.key() + "\"");
    }
  }

  const TypeInfo& type(const json& name) {
    const std::string& n = text(name, "the component type");
    const TypeInfo* info = TypeRegistry::instance().find(n);
    if (!info) doc_.fail(name, "a known component type instead of \"" + n + "\"");
    // A type can be registered without a create function. It is refused here, but overrides()
    // accepts it because an override only sets fields on a component that already exists.
    if (!info->create) doc_.fail(name, "a component type that scenes can create instead of \"" + n + "\"");
    return *info;
  }

  std::vector<FieldPlan> fields(const TypeInfo& info, const json& f) {
    if (!f.is_object()) doc_.fail(f, "an object of fields for " + info.name);
    std::vector<FieldPlan> out;
    out.reserve(f.size());
    for (auto it = f.begin(); it != f.end(); ++it) {
      const FieldInfo* fi = info.field(it.key());
      if (!fi) doc_.fail(it.value(), "a field of " + info.name + " instead of \"" + it.key() + "\"");
      out.push_back({fi, &it.value()});
    }
    return out;
  }

  ComponentPlan component(const json& c) {
    if (!c.is_object()) doc_.fail(c, "a component {\"type\", \"fields\"}");
    auto t = c.find("type");
    if (t == c.end()) doc_.fail(c, "a member \"type\"");
    ComponentPlan plan;
    plan.at = &c;
    // Found ahead of the loop because the JSON object is walked in sorted key order: "fields"
    // comes before "type" and needs plan.type already set.
    plan.type = &type(*t);
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "fields") plan.fields = fields(*plan.type, it.value());
      else if (it.key() == "enabled") plan.enabled = boolean(it.value(), "enabled");
      else doc_.fail(it.value(), "\"type\", \"fields\" or \"enabled\" instead of \"" + it.key() + "\"");
    }
    return plan;
  }

  // The value of "rect" is the fields object itself, with no "type" or "enabled" level, so an
  // "enabled" key here is looked up as a field of RectTransform.
  ComponentPlan rect(const json& r) {
    const TypeInfo* info = TypeRegistry::instance().find("RectTransform");
    if (!info || !info->create) doc_.fail(r, "a registered RectTransform component type for \"rect\"");
    ComponentPlan plan;
    plan.at = &r;
    plan.type = info;
    plan.fields = fields(*info, r);
    return plan;
  }

  std::vector<OverridePlan> overrides(const json& o) {
    if (!o.is_object()) doc_.fail(o, "an object of overrides {\"Path/In/Template\": {...}}");
    std::vector<OverridePlan> out;
    for (auto it = o.begin(); it != o.end(); ++it) {
      const json& body = it.value();
      if (!body.is_object()) doc_.fail(body, "an object {\"active\", \"tag\", \"ComponentType\": {fields}}");
      OverridePlan plan;
      // "." is how a file names the instance root, which the plan stores as an empty path.
      plan.path = it.key() == "." ? "" : it.key();
      plan.at = &body;
      for (auto m = body.begin(); m != body.end(); ++m) {
        if (m.key() == "active") plan.active = boolean(m.value(), "active");
        else if (m.key() == "tag") plan.tag = text(m.value(), "the tag");
        else {
          const TypeInfo* info = TypeRegistry::instance().find(m.key());
          if (!info) doc_.fail(m.value(), "\"active\", \"tag\" or a known component type instead of \"" + m.key() + "\"");
          ComponentPlan c;
          c.at = &m.value();
          c.type = info;
          c.fields = fields(*info, m.value());
          plan.components.push_back(std::move(c));
        }
      }
      out.push_back(std::move(plan));
    }
    return out;
  }

  ObjectPlan object(const json& o) {
    if (!o.is_object()) doc_.fail(o, "an object {\"name\", \"components\", \"children\", ...}");
    ObjectPlan plan;
    plan.at = &o;
    const json* rectValue = nullptr;
    for (auto it = o.begin(); it != o.end(); ++it) {
      const std::string& k = it.key();
      const json& v = it.value();
      if (k == "name") plan.name = text(v, "the name");
      else if (k == "tag") plan.tag = text(v, "the tag");
      else if (k == "active") plan.active = boolean(v, "active");
      else if (k == "transform") transform(v, plan);
      else if (k == "rect") rectValue = &v;
      else if (k == "components") {
        if (!v.is_array()) doc_.fail(v, "a list of components");
        for (const json& c : v) plan.components.push_back(component(c));
      } else if (k == "children") plan.children = objectList(v);
      else if (k == "template") plan.tmpl = loadTemplate(v);
      else if (k == "overrides") plan.overrides = overrides(v);
      else
        doc_.fail(v, "one of name, tag, active, transform, rect, components, children, template, overrides instead of \"" + k + "\"");
    }
    // Inserted at the front after the loop, so the RectTransform precedes the listed components
    // even though "components" is read before "rect".
    if (rectValue) plan.components.insert(plan.components.begin(), rect(*rectValue));
    // These checks wait until the keys are all read, since "name" and "overrides" are met before
    // "template". A template instance may leave out its name.
    if (!plan.tmpl && !plan.name) doc_.fail(o, "a member \"name\" (or \"template\")");
    if (!plan.tmpl && !plan.overrides.empty()) doc_.fail(*plan.overrides.front().at, "\"overrides\" only with a \"template\"");
    return plan;
  }

  std::shared_ptr<const JsonTemplate> loadTemplate(const json& v) {
    const std::string& path = text(v, "the template path");
    std::string err;
    // Asking for the kind "template" is what justifies the static cast. The dynamic cast below
    // then tells a file template from one built in code, which is no JsonTemplate and cannot go in
    // the plan.
    auto t = std::static_pointer_cast<ObjectTemplate>(res_.loadAsset("template", Resources::templatePath(path), &err));
    if (!t) doc_.fail(v, "a template that loads: " + err);
    auto jt = std::dynamic_pointer_cast<const JsonTemplate>(t);
    if (!jt) doc_.fail(v, "a template from a file instead of the code template \"" + path + "\"");
    return jt;
  }

  const JsonDocument& doc_;
  Resources& res_;
};

}  // namespace

FilePlan compileFile(std::shared_ptr<const JsonDocument> doc, Resources& resources) {
  FilePlan plan;
  // The roots are compiled before doc is moved, as the compiler reads through it. The move hands
  // over the pointer and leaves the document in place, so the plans' JSON pointers stay valid.
  plan.roots = Compiler(*doc, resources).roots();
  plan.doc = std::move(doc);
  return plan;
}

}  // namespace vrinko

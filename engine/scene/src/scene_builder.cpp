/*
 * Builds live objects from compiled plans in two passes. The first creates the tree and reads each
 * field into its component, while resolveObject() and defer() queue what has to wait. finish() is
 * the second and must follow the last build: it writes the queued references, then runs the
 * deferred functions. The current_ members describe the field being read, which is how
 * resolveObject() knows the scope and file position of a reference.
 */
#include "scene_builder.h"

#include <algorithm>

#include "json_template.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/scene/resources.h"

namespace vrinko {

namespace {
constexpr std::size_t kMaxObjects = 100000;
}  // namespace

Object* SceneBuilder::buildSceneRoot(const ObjectPlan& plan, const JsonDocument& doc, Object* parent) {
  // The scope gets no root object, which makes find() search the list of scene roots instead of a
  // single tree.
  Object* o = build(plan, Scope{&doc, nullptr}, parent, false);
  sceneRoots_.push_back(o);
  return o;
}

Object* SceneBuilder::buildTemplate(const JsonTemplate& tmpl, Object* parent) {
  return build(tmpl.root(), Scope{&tmpl.doc(), nullptr}, parent, true);
}

Object* SceneBuilder::build(const ObjectPlan& plan, Scope scope, Object* parent, bool newScope) {
  // Ten templates that each hold ten of the next are ten billion objects from a few small files.
  if (++objectsBuilt_ > kMaxObjects)
    scope.doc->fail(*plan.at, "at most " + std::to_string(kMaxObjects) + " objects in one scene or template instance");
  Object* obj = nullptr;
  // The nested call counts as well, so placing a template adds one for this plan and one for the
  // template's root.
  if (plan.tmpl) {
    // The template's own tree, in its own scope; then what this file changes on the instance.
    obj = build(plan.tmpl->root(), Scope{&plan.tmpl->doc(), nullptr}, parent, true);
    if (plan.name) obj->setName(*plan.name);
  } else {
    obj = world_.createObject(*plan.name, parent);
  }
  // scope is a copy, so the new root reaches the components, children and overrides below but not
  // the caller's scope.
  if (newScope) scope.root = obj;
  if (plan.tag) obj->setTag(*plan.tag);
  Transform& t = obj->transform();
  if (plan.position) t.setLocalPosition(*plan.position);
  if (plan.rotation) t.setLocalEulerAngles(*plan.rotation);
  if (plan.scale) t.setLocalScale(*plan.scale);
  for (const ComponentPlan& cs : plan.components) {
    Component* c = obj->addComponent(cs.type->create());
    if (cs.enabled && !*cs.enabled) c->setEnabled(false);
    applyFields(*c, cs, scope);
  }
  for (const ObjectPlan& child : plan.children) build(child, scope, obj, false);
  for (const OverridePlan& o : plan.overrides) applyOverride(*obj, o, scope);
  // Comes after the overrides, so this flag has the last word over an override with an empty path,
  // which also targets this object.
  if (plan.active) obj->setActive(*plan.active);
  return obj;
}

void SceneBuilder::applyFields(Component& c, const ComponentPlan& plan, Scope scope, bool again) {
  for (const FieldPlan& f : plan.fields) {
    // A field read again (a template instance's override) replaces the earlier value: the
    // references that value was waiting for must not be written any more.
    if (again)
      for (Pending& p : pending_)
        if (p.component == &c && p.field == f.info) p.assign = nullptr;
    // Set after the old references are cancelled and before the read, so the ones this read queues
    // get the right origin and stay live.
    current_ = scope;
    currentAt_ = f.value;
    currentComponent_ = &c;
    currentField_ = f.info;
    currentWhat_ = plan.type->name + "." + f.info->name;
    try {
      f.info->read(c, *f.value, *this);
    } catch (const FieldError& e) {
      throw SourceError(scope.doc->at(*f.value) + "expected " + e.what() + " for " + currentWhat_);
    } catch (const SourceError&) {
      // This error already names its place; falling into the handler below would put a second
      // position around it.
      throw;
    } catch (const std::exception& e) {
      throw SourceError(scope.doc->at(*f.value) + "expected a valid value for " + currentWhat_ + " (" + e.what() + ")");
    }
  }
  currentComponent_ = nullptr;
  currentField_ = nullptr;
}

void SceneBuilder::applyOverride(Object& root, const OverridePlan& o, Scope scope) {
  Object* target = &root;
  if (!o.path.empty()) {
    Transform* t = root.transform().find(o.path);
    if (!t) scope.doc->fail(*o.at, "an object \"" + o.path + "\" inside the template");
    target = &t->object();
  }
  if (o.tag) target->setTag(*o.tag);
  for (const ComponentPlan& cs : o.components) {
    Component* c = nullptr;
    // When the object has several components of this type, the first one is changed.
    for (const auto& comp : target->components())
      if (comp->typeInfo() == cs.type) { c = comp.get(); break; }
    if (!c) scope.doc->fail(*cs.at, "a " + cs.type->name + " component on \"" + (o.path.empty() ? target->name() : o.path) + "\"");
    applyFields(*c, cs, scope, true);
  }
  if (o.active) target->setActive(*o.active);
}

// Meant to be called while a field is being read. The entry keeps plain pointers to the document
// and the value, so the documents must outlive finish().
void SceneBuilder::resolveObject(const std::string& path, std::function<void(Object*)> assign) {
  pending_.push_back({path, current_, currentAt_, currentWhat_, currentComponent_, currentField_, std::move(assign)});
}

std::shared_ptr<void> SceneBuilder::loadAsset(const std::string& kind, const std::string& path) {
  std::string err;
  auto a = res_.loadAsset(kind, path, &err);
  // Thrown as a FieldError so that applyFields() adds the position of the field that named the
  // asset.
  if (!a) throw FieldError("a " + kind + " asset that loads (" + err + ")");
  return a;
}

void SceneBuilder::defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

// For "Stage/Lamp/Bulb" a root named "Stage" is asked for "Lamp/Bulb". If roots share a name and
// the first lacks the rest of the path, the search goes on to the next.
Object* SceneBuilder::findFrom(const std::vector<Object*>& roots, const std::string& path) {
  const auto slash = path.find('/');
  const std::string_view first = std::string_view(path).substr(0, slash);
  for (Object* r : roots) {
    if (r->name() != first) continue;
    if (slash == std::string::npos) return r;
    if (Transform* t = r->transform().find(std::string_view(path).substr(slash + 1))) return &t->object();
  }
  return nullptr;
}

// Searches the scope's own tree or the scene roots first, then the kept objects. Only template
// mode goes on to the whole world; in scene mode an object found only there counts as missing, and
// finish() throws.
Object* SceneBuilder::find(const std::string& path, const Scope& scope) const {
  if (scope.root) {
    if (path.empty() || path == ".") return scope.root;
    if (Transform* t = scope.root->transform().find(path)) return &t->object();
  } else if (Object* o = findFrom(sceneRoots_, path)) {
    return o;
  }
  if (Object* o = findFrom(world_.engine().persistentScene().roots, path)) return o;
  if (mode_ == Mode::Template) return world_.findPath(path);
  return nullptr;
}

void SceneBuilder::finish() {
  // If an assign queues another reference, pending_ may grow and move. The index and the copied
  // entry stay valid, and the same loop reaches the new one.
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Pending p = pending_[i];
    if (!p.assign) continue;
    Object* o = find(p.path, p.scope);
    if (!o) throw SourceError(p.scope.doc->at(*p.at) + "expected an object at \"" + p.path + "\" for " + p.what);
    try {
      p.assign(o);
    } catch (const FieldError& e) {
      throw SourceError(p.scope.doc->at(*p.at) + "expected " + e.what() + " for " + p.what);
    }
  }
  pending_.clear();
  // Runs after the loop above, so these functions see the references already written.
  for (std::size_t i = 0; i < deferred_.size(); ++i) deferred_[i]();
  deferred_.clear();
}

std::string SceneBuilder::trial(World& world, Resources& resources, Mode mode,
                                const std::function<void(SceneBuilder&, Object* holder)>& body) {
  Object* holder = world.createObject("(trial build)");
  holder->setActive(false);
  std::string error;
  try {
    SceneBuilder b(world, resources, mode);
    body(b, holder);
    b.finish();
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Runs on success and on failure alike, and takes with it whatever body built under the holder,
  // even a half-built tree. So body must parent everything to the holder.
  world.engine().destroyImmediate(holder);
  return error;
}

}  // namespace vrinko

/*
 * Looks up types, fields and operations by name and uses them to wire saved bindings to live
 * components. A binding is checked against the registry while it loads, then its target object is
 * resolved through the load context, and the listener handed to install calls the operation by
 * name through callOperation. Types must therefore be registered before a binding that names them
 * is loaded.
 */
#include "vrinko/core/reflect.h"

#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko {

const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Text: return "text";
    case ArgKind::Object: return "object";
  }
  return "?";
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
  for (const auto& f : fields) if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::operation(const std::string& n) const {
  for (const auto& o : operations) if (o.name == n) return &o;
  return nullptr;
}

const OperationInfo* TypeInfo::operation(const std::string& n, ArgKind k) const {
  // An exact match on name and argument kind wins, so overloads can share a name. Without one, the
  // first operation of that name is returned, whatever kind it declares.
  for (const auto& o : operations) if (o.name == n && o.arg == k) return &o;
  return operation(n);
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry r;
  return r;
}

// Each TypeInfo has its own allocation, so pointers returned by find stay valid when the vector
// grows.
void TypeRegistry::add(TypeInfo info) { types_.push_back(std::make_unique<TypeInfo>(std::move(info))); }

const TypeInfo* TypeRegistry::find(const std::string& name) const {
  for (const auto& t : types_) if (t->name == name) return t.get();
  return nullptr;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  for (const auto& t : types_) if (t->type == type) return t.get();
  return nullptr;
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& t : types_) out.push_back(t->name);
  return out;
}

ArgKind argKindOf(const OpArg& a) {
  // The cases follow the order of the alternatives in OpArg; reordering the variant means changing
  // these numbers too.
  switch (a.index()) {
    case 1: return ArgKind::Bool;
    case 2: return ArgKind::Int;
    case 3: return ArgKind::Float;
    case 4: return ArgKind::Text;
    case 5: return ArgKind::Object;
    default: return ArgKind::None;
  }
}

bool callOperation(Component& c, const std::string& name, const OpArg& arg) {
  const TypeInfo* info = c.typeInfo();
  const OperationInfo* op = info ? info->operation(name, argKindOf(arg)) : nullptr;
  if (!op) {
    Log::error("'" + c.typeName() + "' has no operation '" + name + "'");
    return false;
  }
  op->call(c, arg);
  return true;
}

static OpArg readArg(const nlohmann::json& j, LoadContext& ctx, std::shared_ptr<OpArg> slot) {
  if (j.is_boolean()) return j.get<bool>();
  // Integers must be tested first because is_number also accepts them: 3 becomes an Int, 3.0 a
  // Float.
  if (j.is_number_integer()) return j.get<int>();
  if (j.is_number()) return j.get<float>();
  if (j.is_string()) return j.get<std::string>();
  if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
    // The handle arrives through slot when the callback runs; the return value itself carries no
    // object.
    ctx.resolveObject(j["ref"].get<std::string>(), [slot](Object* o) { *slot = Handle<Object>(o); });
    return OpArg{};
  }
  if (j.is_null()) return OpArg{};
  throw FieldError("an argument: true/false, a number, a text or {\"ref\": path}");
}

void bindPersistentListener(const nlohmann::json& b, LoadContext& ctx,
                            std::function<void(std::function<void(const OpArg&)>)> install) {
  if (!b.is_object()) throw FieldError("a binding {\"target\", \"component\", \"method\"}");
  for (const char* key : {"target", "component", "method"})
    if (!b.contains(key) || !b[key].is_string()) throw FieldError(std::string("a binding with a text \"") + key + "\"");
  const std::string target = b["target"].get<std::string>();
  const std::string type = b["component"].get<std::string>();
  const std::string method = b["method"].get<std::string>();
  // Unknown types and operations are rejected here, at load time, rather than when the event first
  // fires.
  const TypeInfo* info = TypeRegistry::instance().find(type);
  if (!info) throw FieldError("a known component type instead of \"" + type + "\"");
  if (!info->operation(method)) throw FieldError("an operation of " + type + " instead of \"" + method + "\"");
  // Shared between the reference callback and the listener, so that an object resolved later is
  // seen by both.
  auto fixedArg = std::make_shared<OpArg>();
  if (b.contains("arg")) *fixedArg = readArg(b["arg"], ctx, fixedArg);
  const bool hasArg = b.contains("arg");
  ctx.resolveObject(target, [=](Object* o) {
    Component* comp = nullptr;
    // Takes the first component whose TypeInfo is this very one. A null object is no error: the
    // listener is still installed, with a handle made from null.
    if (o)
      for (const auto& c : o->components())
        if (c->typeInfo() == info) { comp = c.get(); break; }
    if (o && !comp) throw FieldError("a " + type + " on \"" + target + "\"");
    Handle<Component> h(comp);
    install([h, method, fixedArg, hasArg](const OpArg& eventArg) {
      // The handle is read at each event, so a component that is gone is skipped. A present "arg"
      // replaces the event's own value, even when it is null.
      if (Component* c = h.get()) callOperation(*c, method, hasArg ? *fixedArg : eventArg);
    });
  });
}

}  // namespace vrinko

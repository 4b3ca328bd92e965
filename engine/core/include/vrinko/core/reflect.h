#pragma once
// The component type registry: one table per component type that serves scene loading,
// scene-bound listeners and animation events.
//
// In the component's .cpp:
//   void BeatManager::describe(TypeBuilder<BeatManager>& b) {
//     b.field("mods", &BeatManager::mods);
//     b.op("FreeUp_WaitingList", &BeatManager::FreeUp_WaitingList);
//   }
//   VRINKO_COMPONENT(BeatManager)
// (TypeBuilder and VRINKO_COMPONENT live in reflect_codec.h, which is heavy: include it only in
// .cpp files.)
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "handle.h"

namespace vrinko {

class Component;
class Object;

// The one argument an operation bound in a scene or an animation event may take.
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Handle<Object>>;
enum class ArgKind { None, Bool, Int, Float, Text, Object };
const char* argKindName(ArgKind k);
// The kind of argument an OpArg holds.
ArgKind argKindOf(const OpArg& a);

// What a field reader needs from whoever loads a scene or template.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Resolves an object path ("Canvas/Tray", or relative to the template root) once the whole
  // file is built; the callback receives nullptr only if the loader is lenient (it normally
  // fails the load instead).
  virtual void resolveObject(const std::string& path, std::function<void(Object*)> assign) = 0;
  // Loads (or takes from the cache) an asset of a kind ("sprite", "audio", "template", ...).
  // Throws FieldError when it cannot.
  virtual std::shared_ptr<void> loadAsset(const std::string& kind, const std::string& path) = 0;
  // Runs after every object and reference of the file is in place (bindings use it).
  virtual void defer(std::function<void()> fn) = 0;
};

// Thrown by field readers: `expected` says what the JSON value should have been.
struct FieldError : std::runtime_error {
  explicit FieldError(const std::string& expected) : std::runtime_error(expected) {}
};

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
  std::function<void(const Component&, nlohmann::json&)> write;
};

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* field(const std::string& n) const;
  const OperationInfo* operation(const std::string& n) const;
  // The first operation with this name whose argument kind matches, else any of that name.
  const OperationInfo* operation(const std::string& n, ArgKind k) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& instance();
  void add(TypeInfo info);
  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* find(std::type_index t) const;
  std::vector<std::string> names() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
};

// Calls an operation by name on a component; false (and a log line) when it has none that fits.
bool callOperation(Component& c, const std::string& name, const OpArg& arg = {});

}  // namespace vrinko

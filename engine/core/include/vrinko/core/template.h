#pragma once
// Object templates: an object tree that a scene or code instantiates. The scene-file loader
// provides templates read from JSON; code can build one with a function.
#include <functional>
#include <memory>
#include <string>

namespace vrinko {

class Object;
class World;

class ObjectTemplate {
 public:
  static constexpr const char* kAssetKind = "template";
  virtual ~ObjectTemplate() = default;
  virtual const std::string& name() const = 0;
  // Builds a new copy of the tree under parent (nullptr: a root of the active scene). Called
  // by World::instantiate inside a construction scope: awake/onEnable run after it returns.
  virtual Object* build(World& world, Object* parent) const = 0;
};

class CodeTemplate final : public ObjectTemplate {
 public:
  using BuildFn = std::function<Object*(World&, Object* parent)>;
  CodeTemplate(std::string name, BuildFn fn) : name_(std::move(name)), fn_(std::move(fn)) {}
  const std::string& name() const override { return name_; }
  Object* build(World& world, Object* parent) const override { return fn_(world, parent); }

 private:
  std::string name_;
  BuildFn fn_;
};

}  // namespace vrinko

#pragma once
// Registers a StateBehaviour class by name (include in the behaviour's .cpp only: it pulls in
// the JSON field readers).
#include <stdexcept>

#include "vrinko/anim/asset_fetch.h"
#include "vrinko/anim/state_behaviour.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko {

namespace detail {
// Field reading for behaviours: plain values and assets; behaviours have no object references.
class BehaviourLoadContext final : public LoadContext {
 public:
  void resolveObject(const std::string& path, std::function<void(Object*)>) override {
    throw FieldError("no object reference (\"" + path + "\") in a state behaviour");
  }
  std::shared_ptr<void> loadAsset(const std::string& kind, const std::string& path) override {
    try {
      return defaultAssetFetch()(kind, path);
    } catch (const std::exception& e) {
      throw FieldError(std::string("a loadable asset: ") + e.what());
    }
  }
  void defer(std::function<void()> fn) override { fn(); }
};
}  // namespace detail

template <class T>
bool registerStateBehaviour(const char* name) {
  StateBehaviourRegistry::instance().add(name, [type = std::string(name)](const nlohmann::json& fields) {
    auto b = std::make_unique<T>();
    if (!fields.is_null()) {
      if constexpr (detail::IsRecord<T>::value) {
        detail::BehaviourLoadContext ctx;
        try {
          FieldCodec<T>::read(fields, *b, ctx);
        } catch (const FieldError& e) {
          throw std::runtime_error(type + ": " + e.what());
        }
      } else {
        if (!fields.empty()) throw std::runtime_error(type + " has no fields");
      }
    }
    return std::unique_ptr<StateBehaviour>(std::move(b));
  });
  return true;
}

}  // namespace vrinko

#define VRINKO_STATE_BEHAVIOUR(Type) \
  static const bool vrinko_behaviour_##Type [[maybe_unused]] = ::vrinko::registerStateBehaviour<Type>(#Type);

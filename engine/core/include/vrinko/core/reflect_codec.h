/*
 * Turns JSON values into typed members and back, with the code chosen at compile time from the
 * member's C++ type. The registration macros run registerComponentType during static
 * initialisation: T::describe fills a TypeInfo through a TypeBuilder, and the TypeRegistry
 * receives it. The stored lambdas later cast a Component to T and call the matching FieldCodec.
 * Readers throw FieldError on a bad value, and the vector and record readers prefix the index or
 * key as it passes up. Object references are filled in by a later callback, so whatever holds them
 * must keep its address until loading ends.
 */
#pragma once
// Field readers for the type registry, and the TypeBuilder that component .cpp files use to
// declare their fields and operations. Heavy (nlohmann/json.hpp): include only in .cpp files.
//
// Supported field types: bool, int, float, double, std::string, enums with an EnumNames
// specialisation (by value name or number), Vec2/Vec3/Vec2i/Vec3i, Color (0..1) and Color32
// (0..255), std::vector and std::array of these, plain records with a static
// describe(RecordBuilder<R>&), Handle<Object> and Handle<SomeComponent> (object paths),
// std::shared_ptr<Asset> for asset types with a kAssetKind (asset paths), and Event<...>
// (listeners bound in the file: target object, component type, operation, argument).
#include <array>
#include <cfloat>
#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "event.h"
#include "log.h"
#include "math.h"
#include "object.h"
#include "reflect.h"

namespace vrinko {

// Specialise for each scene-settable enum:
//   template <> struct EnumNames<Mods> { static constexpr std::pair<Mods, const char*> values[] = {...}; };
template <class E>
struct EnumNames;

// Declared without a body, so a member of an unsupported type fails to compile instead of being
// skipped at run time. The second parameter is there for the enable_if conditions of the
// specialisations below.
template <class T, class = void>
struct FieldCodec;

namespace detail {
// False unless EnumNames<T> is specialised with a values table; the more specialised version below
// then wins. Enums without a table thus have no codec.
template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(EnumNames<T>::values)>> : std::true_type {};

// An asset type is recognised by having a static kAssetKind, with no common base class needed.
template <class T, class = void>
struct IsAsset : std::false_type {};
template <class T>
struct IsAsset<T, std::void_t<decltype(T::kAssetKind)>> : std::true_type {};

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type { using type = T; };

// Whole numbers are accepted too, so 1 and 1.0 both work in a float field.
inline float readFloat(const nlohmann::json& j) {
  if (!j.is_number()) throw FieldError("a number");
  // 1e300 is a fine double and no float: the conversion would be undefined.
  const double d = j.get<double>();
  // Written as a negated range test so that NaN, which fails both comparisons, is refused along
  // with the values that are too large.
  if (!(d >= -static_cast<double>(FLT_MAX) && d <= static_cast<double>(FLT_MAX)))
    throw FieldError("a number in the float range");
  return static_cast<float>(d);
}
// Returns a reference into j, so j must outlive the result. An absent key is an error here, not a
// default.
inline const nlohmann::json& member(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) throw FieldError(std::string("a member \"") + key + "\"");
  return *it;
}
}  // namespace detail

template <class T>
struct RecordBuilder;

// Writes a value with record members in declaration order (nlohmann::json sorts its keys).
template <class T>
void writeOrdered(const T& v, nlohmann::ordered_json& j);

template <>
struct FieldCodec<bool> {
  static void read(const nlohmann::json& j, bool& v, LoadContext&) {
    // Strict on purpose of type: 1, 0 and "true" are refused, with no conversion to a flag.
    if (!j.is_boolean()) throw FieldError("true or false");
    v = j.get<bool>();
  }
  static void write(const bool& v, nlohmann::json& j) { j = v; }
};

template <>
struct FieldCodec<int> {
  static void read(const nlohmann::json& j, int& v, LoadContext&) {
    // The test looks at how the number was stored, so 3 passes while 3.0 is refused.
    if (!j.is_number_integer()) throw FieldError("a whole number");
    // Read at 64 bits first so that 3000000000 is seen at full size and refused, where a direct
    // read as int would have narrowed it.
    const auto n = j.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) throw FieldError("a 32-bit whole number");
    v = static_cast<int>(n);
  }
  static void write(const int& v, nlohmann::json& j) { j = v; }
};

template <>
struct FieldCodec<float> {
  static void read(const nlohmann::json& j, float& v, LoadContext&) { v = detail::readFloat(j); }
  static void write(const float& v, nlohmann::json& j) { j = v; }
};

template <>
struct FieldCodec<double> {
  static void read(const nlohmann::json& j, double& v, LoadContext&) {
    // No float range test here: 1e300 is a valid value for a double field.
    if (!j.is_number()) throw FieldError("a number");
    v = j.get<double>();
  }
  static void write(const double& v, nlohmann::json& j) { j = v; }
};

template <>
struct FieldCodec<std::string> {
  static void read(const nlohmann::json& j, std::string& v, LoadContext&) {
    if (!j.is_string()) throw FieldError("a text");
    v = j.get<std::string>();
  }
  static void write(const std::string& v, nlohmann::json& j) { j = v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E> && detail::HasEnumNames<E>::value>> {
  static void read(const nlohmann::json& j, E& v, LoadContext&) {
    if (j.is_string()) {
      const auto s = j.get<std::string>();
      // The match is exact, including upper and lower case. A text that matches nothing falls
      // through to the error at the end.
      for (const auto& [value, name] : EnumNames<E>::values)
        if (s == name) { v = value; return; }
    } else if (j.is_number_integer()) {
      // A number is accepted when it equals the value of a listed enumerator, so it cannot produce
      // a value outside the table.
      const auto n = j.get<long long>();
      for (const auto& [value, name] : EnumNames<E>::values)
        if (static_cast<long long>(value) == n) { v = value; return; }
    }
    // The error lists every accepted name, so for a table of A and B it reads "one of A, B".
    std::string names;
    for (const auto& [value, name] : EnumNames<E>::values) names += (names.empty() ? "" : ", ") + std::string(name);
    throw FieldError("one of " + names);
  }
  static void write(const E& v, nlohmann::json& j) {
    for (const auto& [value, name] : EnumNames<E>::values)
      if (value == v) { j = name; return; }
    // A value with no name in the table is written as its number.
    j = static_cast<long long>(v);
  }
};

template <>
struct FieldCodec<Vec2> {
  static void read(const nlohmann::json& j, Vec2& v, LoadContext&) {
    // The right side is built in full before the assignment, so v keeps its old value if either
    // component throws.
    if (j.is_array() && j.size() == 2) { v = {detail::readFloat(j[0]), detail::readFloat(j[1])}; return; }
    // The object form needs both x and y; other members in it are ignored.
    if (j.is_object()) { v = {detail::readFloat(detail::member(j, "x")), detail::readFloat(detail::member(j, "y"))}; return; }
    throw FieldError("a 2D vector [x, y]");
  }
  static void write(const Vec2& v, nlohmann::json& j) { j = nlohmann::json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
  static void read(const nlohmann::json& j, Vec3& v, LoadContext&) {
    if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
      // A list of two leaves z at 0, whatever v held before: [1, 2] gives (1, 2, 0).
      v = {detail::readFloat(j[0]), detail::readFloat(j[1]), j.size() == 3 ? detail::readFloat(j[2]) : 0.0f};
      return;
    }
    throw FieldError("a 3D vector [x, y, z]");
  }
  static void write(const Vec3& v, nlohmann::json& j) { j = nlohmann::json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Vec2i> {
  static void read(const nlohmann::json& j, Vec2i& v, LoadContext&) {
    // Both elements are tested before either is read, so [1, 2.5] is refused without changing v.
    if (j.is_array() && j.size() == 2 && j[0].is_number_integer() && j[1].is_number_integer()) {
      v = {j[0].get<int>(), j[1].get<int>()};
      return;
    }
    throw FieldError("an integer vector [x, y]");
  }
  static void write(const Vec2i& v, nlohmann::json& j) { j = nlohmann::json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3i> {
  static void read(const nlohmann::json& j, Vec3i& v, LoadContext&) {
    // Exactly three elements are needed; unlike Vec3, a missing z is not filled in.
    if (j.is_array() && j.size() == 3 && j[0].is_number_integer() && j[1].is_number_integer() && j[2].is_number_integer()) {
      v = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>()};
      return;
    }
    throw FieldError("an integer vector [x, y, z]");
  }
  static void write(const Vec3i& v, nlohmann::json& j) { j = nlohmann::json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Color> {
  // [r, g, b] or [r, g, b, a] with components from 0 to 1, or "#rrggbb" / "#rrggbbaa".
  static void read(const nlohmann::json& j, Color& v, LoadContext&) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      // With three elements the alpha is 1. Components are tested against the float range, not
      // against 0 to 1, so brighter values such as 2 are kept.
      v = {detail::readFloat(j[0]), detail::readFloat(j[1]), detail::readFloat(j[2]),
           j.size() == 4 ? detail::readFloat(j[3]) : 1.0f};
      return;
    }
    if (j.is_string()) {
      const auto s = j.get<std::string>();
      // Seven characters are '#' and three pairs, nine add the alpha pair. The length is settled
      // here, so each substr below starts inside the text.
      if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
        // Reads the two hexadecimal digits at i and scales them to 0 to 1: in "#ff8000", hex(1) is
        // 1, hex(3) is 128 / 255, about 0.502, and hex(5) is 0.
        auto hex = [&](std::size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
        try {
          // If std::stoi cannot parse a pair it throws; the empty catch then lets control reach
          // the FieldError below, so a bad text gives the same message as a wrong type. v is
          // assigned only after all the pairs have been parsed.
          v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
          return;
        } catch (const std::exception&) {
        }
      }
    }
    throw FieldError("a colour [r, g, b, a] (0 to 1) or \"#rrggbb\"");
  }
  static void write(const Color& v, nlohmann::json& j) { j = nlohmann::json::array({v.r, v.g, v.b, v.a}); }
};

template <>
struct FieldCodec<Color32> {
  static void read(const nlohmann::json& j, Color32& v, LoadContext&) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      auto byte = [](const nlohmann::json& e) {
        // The type test must come first: get<int> on a text would throw the JSON library's own
        // exception, which callers catching FieldError would miss.
        if (!e.is_number_integer() || e.get<int>() < 0 || e.get<int>() > 255) throw FieldError("an 8-bit colour [r, g, b, a] (0 to 255)");
        return static_cast<std::uint8_t>(e.get<int>());
      };
      // Three elements give an opaque colour, alpha 255.
      v = {byte(j[0]), byte(j[1]), byte(j[2]), j.size() == 4 ? byte(j[3]) : std::uint8_t{255}};
      return;
    }
    throw FieldError("an 8-bit colour [r, g, b, a] (0 to 255)");
  }
  static void write(const Color32& v, nlohmann::json& j) { j = nlohmann::json::array({v.r, v.g, v.b, v.a}); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("a list");
    // The old elements go first, so the file's list replaces the previous one and does not merge
    // with it.
    v.clear();
    // The full size is set before any element is read, which fixes the elements' addresses. Handle
    // readers keep a pointer to their element for later; growing the vector one element at a time
    // could move the elements and leave those pointers dangling.
    v.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::read(j[i], v[i], ctx);
      } catch (const FieldError& e) {
        // Prefixes add up from the inside out: a text at index 2 of a float list in the record
        // member "mods" is reported as "mods: [2]: a number".
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static void write(const std::vector<T>& v, nlohmann::json& j) {
    j = nlohmann::json::array();
    for (const auto& e : v) { nlohmann::json x; FieldCodec<T>::write(e, x); j.push_back(std::move(x)); }
  }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
  static void read(const nlohmann::json& j, std::array<T, N>& v, LoadContext& ctx) {
    // The length must match exactly, because the array can neither grow nor mark an element as
    // unset.
    if (!j.is_array() || j.size() != N) throw FieldError("a list of " + std::to_string(N));
    for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::read(j[i], v[i], ctx);
  }
  static void write(const std::array<T, N>& v, nlohmann::json& j) {
    j = nlohmann::json::array();
    for (const auto& e : v) { nlohmann::json x; FieldCodec<T>::write(e, x); j.push_back(std::move(x)); }
  }
};

// References to objects and components: a path ("Canvas/Tray") or {"ref": path}; null is empty.
template <class T>
struct FieldCodec<Handle<T>> {
  // Accepts both spellings of a reference. Null is not handled here; read deals with it before
  // calling.
  static std::string pathOf(const nlohmann::json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) return j["ref"].get<std::string>();
    throw FieldError("an object path or {\"ref\": path}");
  }
  static void read(const nlohmann::json& j, Handle<T>& v, LoadContext& ctx) {
    // Null clears the handle at once, with nothing queued.
    if (j.is_null()) { v.reset(); return; }
    const std::string path = pathOf(j);
    // The callback runs once the objects exist, possibly long after read has returned, and writes
    // through this pointer. The handle must therefore stay where it is until then; moving or
    // resizing its container in between would break the write.
    Handle<T>* target = &v;
    ctx.resolveObject(path, [target, path](Object* o) {
      if constexpr (std::is_same_v<T, Object>) {
        *target = Handle<Object>(o);
      } else {
        // The path names an object and T picks the component on it: the first one of that type
        // that is not being destroyed. A null object, which a lenient loader may pass, gives an
        // empty handle.
        T* c = o ? o->getComponent<T>() : nullptr;
        // Thrown from the callback, after the enclosing list and record readers have returned, so
        // their index and key prefixes are absent; the path is in the text for that reason.
        if (o && !c) throw FieldError("an object with the referenced component at \"" + path + "\"");
        *target = Handle<T>(c);
      }
    });
  }
  static void write(const Handle<T>& v, nlohmann::json& j) {
    // The test comes before the dereference, and null is what read takes as an empty handle. A
    // component is written as the path of its object, matching how read finds it again.
    if (!v) { j = nullptr; return; }
    if constexpr (std::is_same_v<T, Object>) j = v->path(); else j = v->object().path();
  }
};

// Assets by asset path.
template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<detail::IsAsset<A>::value>> {
  // Unlike an object reference, an asset is fetched during the read, so the pointer is set when
  // this returns and a failure to load is thrown from here.
  static void read(const nlohmann::json& j, std::shared_ptr<A>& v, LoadContext& ctx) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) throw FieldError(std::string("an asset path (") + A::kAssetKind + ")");
    // The cast is unchecked: it relies on the context returning an A for the kind A::kAssetKind.
    v = std::static_pointer_cast<A>(ctx.loadAsset(A::kAssetKind, j.get<std::string>()));
  }
  static void write(const std::shared_ptr<A>&, nlohmann::json& j) { j = nullptr; }
};

// Plain records: a type with `static void describe(RecordBuilder<R>&)`.
template <class R>
struct RecordBuilder {
  struct Member {
    std::string name;
    std::function<void(R&, const nlohmann::json&, LoadContext&)> read;
    std::function<void(const R&, nlohmann::json&)> write;
    // Like write, with nested records' members in declaration order (plain-record files).
    std::function<void(const R&, nlohmann::ordered_json&)> writeInOrder;
  };
  std::vector<Member> members;
  template <class M>
  RecordBuilder& field(std::string name, M R::*m) {
    // M, deduced from the member pointer, selects the codec here, at compile time. The three
    // lambdas hide that type, so members of different types fit in one list.
    members.push_back({std::move(name),
                       [m](R& r, const nlohmann::json& j, LoadContext& c) { FieldCodec<M>::read(j, r.*m, c); },
                       [m](const R& r, nlohmann::json& j) { FieldCodec<M>::write(r.*m, j); },
                       [m](const R& r, nlohmann::ordered_json& j) { writeOrdered(r.*m, j); }});
    return *this;
  }
  // Built by R::describe on the first call and kept for the rest of the program, so pointers to
  // its members, such as those from findMember, stay valid.
  static const RecordBuilder& table() {
    static const RecordBuilder t = [] { RecordBuilder b; R::describe(b); return b; }();
    return t;
  }
};

namespace detail {
// True when T has a static describe that accepts a RecordBuilder<T>&. A describe written for a
// TypeBuilder does not match.
template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::describe(std::declval<RecordBuilder<T>&>()))>> : std::true_type {};
}  // namespace detail

namespace detail {
// Picks out the containers that writeOrdered walks itself. Strings are not listed, so they are
// written as one value.
template <class T>
struct IsListLike : std::false_type {};
template <class T, class A>
struct IsListLike<std::vector<T, A>> : std::true_type {};
template <class T, std::size_t N>
struct IsListLike<std::array<T, N>> : std::true_type {};
}  // namespace detail

template <class T>
void writeOrdered(const T& v, nlohmann::ordered_json& j) {
  // The order of the branches sends records and lists back through writeOrdered, so records nested
  // at any depth in them keep their declaration order too. Other types end in the last branch.
  if constexpr (detail::IsRecord<T>::value && !std::is_base_of_v<Component, T>) {
    j = nlohmann::ordered_json::object();
    // ordered_json keeps keys in the order of insertion, and j[m.name] inserts each key as the
    // loop reaches it.
    for (const auto& m : RecordBuilder<T>::table().members) m.writeInOrder(v, j[m.name]);
  } else if constexpr (detail::IsListLike<T>::value) {
    j = nlohmann::ordered_json::array();
    for (const auto& e : v) writeOrdered(e, j.emplace_back());
  } else if constexpr (std::is_same_v<T, float>) {
    // The shortest text that reads back as the same float: 0.1f is written 0.1, not 0.100000001.
    char buf[32];
    // to_chars without a precision gives the shortest text that restores the float, and adds no
    // terminating zero, hence the string built from buf up to r.ptr. Parsing it as a double gives
    // the double nearest to 0.1; a direct conversion of 0.1f would give 0.10000000149.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    j = std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
  } else {
    // FieldCodec writes to the sorting json type, so the value goes through a temporary and is
    // then converted.
    nlohmann::json plain;
    FieldCodec<T>::write(v, plain);
    j = nlohmann::ordered_json(plain);
  }
}

// Components are excluded because they are registered types, reached through a Handle, and not
// values stored inside another.
template <class R>
struct FieldCodec<R, std::enable_if_t<detail::IsRecord<R>::value && !std::is_base_of_v<Component, R>>> {
  static void read(const nlohmann::json& j, R& v, LoadContext& ctx) {
    if (!j.is_object()) throw FieldError("a record {...}");
    const auto& t = RecordBuilder<R>::table();
    // The loop follows the JSON, not the table. Members the file leaves out keep the value they
    // had, so a record's defaults come from its own initialisers. Keys arrive in sorted order, so
    // no member's reader may count on another having run first.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const auto* m = findMember(t, it.key());
      // An unknown key is an error, so a misspelt member name stops the load instead of being
      // silently ignored.
      if (!m) throw FieldError("a known member instead of \"" + it.key() + "\"");
      try {
        m->read(v, it.value(), ctx);
      } catch (const FieldError& e) {
        // Adds the key in front of the inner message. Members read before the failure keep their
        // new values.
        throw FieldError(it.key() + ": " + e.what());
      }
    }
  }
  static void write(const R& v, nlohmann::json& j) {
    j = nlohmann::json::object();
    for (const auto& m : RecordBuilder<R>::table().members) m.write(v, j[m.name]);
  }
  // Returns the first member of that name, or nullptr, by a linear search.
  static const typename RecordBuilder<R>::Member* findMember(const RecordBuilder<R>& t, const std::string& k) {
    for (const auto& m : t.members) if (m.name == k) return &m;
    return nullptr;
  }
};

// Listeners bound in the file: [{"target": path, "component": "Type", "method": "Name", "arg": v}].
// With no "arg", a one-argument event passes its own argument when it fits the operation.
void bindPersistentListener(const nlohmann::json& binding, LoadContext& ctx,
                            std::function<void(std::function<void(const OpArg&)>)> install);
// Types that OpArg holds pass through unchanged. Other arithmetic types, such as double, become a
// float and may lose precision; anything else becomes the empty argument.
template <class T>
OpArg toOpArg(const T& v) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                std::is_same_v<T, std::string>) return OpArg(v);
  else if constexpr (std::is_same_v<T, Handle<Object>>) return OpArg(v);
  else if constexpr (std::is_arithmetic_v<T>) return OpArg(static_cast<float>(v));
  else return OpArg{};
}

template <class... Args>
struct FieldCodec<Event<Args...>> {
  static void read(const nlohmann::json& j, Event<Args...>& ev, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("a list of bindings");
    // Clears the bindings of an earlier read, so that reading the same event twice does not make
    // each listener fire twice.
    ev.clearPersistent();
    // The install callback may run after read has returned, so it holds the event by pointer; the
    // event must not move before then.
    Event<Args...>* target = &ev;
    for (const auto& b : j) {
      // hasArg is worked out now and captured by value, because b refers into a JSON document that
      // may be gone when the event fires.
      bindPersistentListener(b, ctx, [target, hasArg = b.contains("arg")](std::function<void(const OpArg&)> call) {
        target->addPersistent([call, hasArg](Args... args) {
          if constexpr (sizeof...(Args) == 1) {
            // The event's own argument is forwarded only when it has exactly one and the binding
            // gives no "arg".
            if (!hasArg) { call(toOpArg(args...)); return; }
          }
          ((void)args, ...);
          // Reached when the binding has its own "arg", or the event has no argument or several:
          // call then gets an empty OpArg. The line above merely marks the arguments as used.
          call(OpArg{});
        });
      });
    }
  }
  static void write(const Event<Args...>&, nlohmann::json& j) { j = nlohmann::json::array(); }
};

// Declares a component type's fields and operations.
template <class T>
class TypeBuilder {
 public:
  // Keeps a reference, so the TypeInfo must outlive the builder.
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // Owner is deduced apart from T because the address of an inherited member has the base class's
  // type: &Derived::m is an M Base::* when Base declares m.
  template <class M, class Owner>
  TypeBuilder& field(std::string name, M Owner::*m) {
    static_assert(std::is_base_of_v<Owner, T>);
    info_.fields.push_back({std::move(name),
                            [m](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                              // The cast is unchecked, so the caller must pass a component that
                              // really is a T. The value is read straight into the member, which
                              // gives a Handle reader a lasting address to keep.
                              FieldCodec<M>::read(j, static_cast<T&>(c).*m, ctx);
                            },
                            [m](const Component& c, nlohmann::json& j) {
                              FieldCodec<M>::write(static_cast<const T&>(c).*m, j);
                            }});
    return *this;
  }
  // A field set through a function (for values that must run code when set).
  template <class V>
  TypeBuilder& property(std::string name, std::function<void(T&, const V&)> set, std::function<V(const T&)> get = nullptr) {
    info_.fields.push_back({std::move(name),
                            [set](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                              // V must be a type that is complete once read returns: v is a local
                              // and is gone by the time a deferred callback would run. If reading
                              // throws, the setter is not called.
                              V v{};
                              FieldCodec<V>::read(j, v, ctx);
                              set(static_cast<T&>(c), v);
                            },
                            [get](const Component& c, nlohmann::json& j) {
                              // Without a getter there is nothing to ask for the value, so null is
                              // written.
                              if (get) FieldCodec<V>::write(get(static_cast<const T&>(c)), j); else j = nullptr;
                            }});
    return *this;
  }

  template <class Owner>
  TypeBuilder& op(std::string name, void (Owner::*fn)()) {
    // An argument passed to such an operation is ignored.
    info_.operations.push_back({std::move(name), ArgKind::None,
                                [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class Owner, class A>
  TypeBuilder& op(std::string name, void (Owner::*fn)(A)) {
    using D = std::decay_t<A>;
    // D drops references and const, so a const std::string& parameter counts as Text. Whatever is
    // not in the list is labelled Object here; convert then refuses, at compile time, the types
    // that are neither a handle nor a pointer.
    constexpr ArgKind kind = std::is_same_v<D, bool> ? ArgKind::Bool
                           : std::is_same_v<D, int> ? ArgKind::Int
                           : std::is_same_v<D, float> ? ArgKind::Float
                           : std::is_same_v<D, std::string> ? ArgKind::Text
                           : ArgKind::Object;
    info_.operations.push_back({std::move(name), kind, [fn](Component& c, const OpArg& a) {
                                  (static_cast<T&>(c).*fn)(convert<D>(a));
                                }});
    return *this;
  }
  // Declares the fields and operations of a base class on this type too.
  template <class Base>
  TypeBuilder& inherit() {
    // A second builder on the same TypeInfo appends the base's entries to this type's lists. Their
    // lambdas cast to Base, which also holds for a T, as T derives from it.
    TypeBuilder<Base> base(info_);
    Base::describe(base);
    return *this;
  }

 private:
  // Never fails: an argument that does not fit gives false, 0, an empty text or an empty
  // reference, and the operation still runs with that.
  template <class D>
  static D convert(const OpArg& a) {
    if constexpr (std::is_same_v<D, bool>) {
      if (auto* b = std::get_if<bool>(&a)) return *b;
      // Any non-zero whole number is true. A float is not converted and gives false.
      if (auto* i = std::get_if<int>(&a)) return *i != 0;
      return false;
    } else if constexpr (std::is_same_v<D, int>) {
      if (auto* i = std::get_if<int>(&a)) return *i;
      // Cuts towards zero: 2.9 becomes 2 and -2.9 becomes -2.
      if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
      if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
      return 0;
    } else if constexpr (std::is_same_v<D, float>) {
      if (auto* f = std::get_if<float>(&a)) return *f;
      if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
      return 0.0f;
    } else if constexpr (std::is_same_v<D, std::string>) {
      if (auto* s = std::get_if<std::string>(&a)) return *s;
      return {};
    } else if constexpr (std::is_same_v<D, Handle<Object>>) {
      if (auto* o = std::get_if<Handle<Object>>(&a)) return *o;
      return {};
    } else if constexpr (std::is_pointer_v<D>) {
      // Lets an operation take a raw pointer while the argument itself stays a handle; the pointer
      // is fetched anew at each call.
      if (auto* o = std::get_if<Handle<Object>>(&a)) return o->get();
      return nullptr;
    } else {
      // The condition depends on D, so it fails only when this branch is instantiated. A plain
      // false could be rejected even if no operation ever used it.
      static_assert(sizeof(D) == 0, "operations take no argument, or one bool, int, float, text or object");
    }
  }
  TypeInfo& info_;
};

// Runs before main, once per use of the macros. The order between source files is not defined, so
// a describe must not look up other types in the registry.
template <class T>
bool registerComponentType(const char* name) {
  TypeInfo info;
  info.name = name;
  info.type = typeid(T);
  // An abstract type, or one without a default constructor, still gets registered but with an
  // empty create, so test create before calling it.
  if constexpr (std::is_default_constructible_v<T>) info.create = [] { return std::make_unique<T>(); };
  TypeBuilder<T> b(info);
  // describe must run before the move below, since the builder writes into this local info.
  T::describe(b);
  TypeRegistry::instance().add(std::move(info));
  // The result has no meaning of its own; it gives the macros a value with which to initialise
  // their static constant, and that is what makes the call happen.
  return true;
}

}  // namespace vrinko

// Registers a component type under its class name (put in the type's .cpp, at namespace scope).
#define VRINKO_COMPONENT(Type) \
  static const bool vrinko_registered_##Type [[maybe_unused]] = ::vrinko::registerComponentType<Type>(#Type);
// For a type whose registered name differs from its C++ name. Name is pasted into a variable name,
// so it must be a plain identifier; Type is not, so it may be qualified with a namespace, which
// VRINKO_COMPONENT cannot accept.
#define VRINKO_COMPONENT_NAMED(Type, Name) \
  static const bool vrinko_registered_##Name [[maybe_unused]] = ::vrinko::registerComponentType<Type>(#Name);

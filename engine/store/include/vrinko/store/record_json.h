#pragma once
// Plain-record JSON: records with a static describe(RecordBuilder<R>&) written compact with their
// members in declaration order, and read back. The list of recordings is stored as
// {"allRecordClipInfo":[{"name":"beat","indexType":0}]}.
// A text that does not parse, or does not fit the record, is an error the caller sees.
// Heavy (nlohmann/json.hpp): include in .cpp files only.
#include <string>

#include "vrinko/core/reflect_codec.h"

namespace vrinko {

namespace detail {
// Plain records hold no references or assets: a reader that meets one refuses it.
class PlainRecordContext final : public LoadContext {
 public:
  void resolveObject(const std::string&, std::function<void(Object*)>) override {
    throw FieldError("no object reference in a plain record");
  }
  std::shared_ptr<void> loadAsset(const std::string&, const std::string&) override {
    throw FieldError("no asset in a plain record");
  }
  void defer(std::function<void()> fn) override { fn(); }
};
}  // namespace detail

template <class R>
std::string toJson(const R& record) {
  nlohmann::ordered_json j;
  writeOrdered(record, j);
  return j.dump();
}

// Fills out from text; on failure returns false, leaves out partly filled but valid
// and stores why ("expected ...") in error.
template <class R>
bool fromJson(const std::string& text, R& out, std::string* error = nullptr) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    if (error) *error = "expected a JSON text";
    return false;
  }
  try {
    detail::PlainRecordContext ctx;
    FieldCodec<R>::read(j, out, ctx);
    return true;
  } catch (const FieldError& e) {
    if (error) *error = std::string("expected ") + e.what();
  } catch (const std::exception& e) {
    if (error) *error = std::string("expected a fitting value (") + e.what() + ")";
  }
  return false;
}

}  // namespace vrinko

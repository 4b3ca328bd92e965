#pragma once
// A data table: a JSON file under assets/data/ that components read (the default-sound table,
// the mode catalogue). Reference one from a component field as std::shared_ptr<DataTable>, or
// load it with Resources::loadData("name").
#include <nlohmann/json.hpp>
#include <string>

namespace vrinko {

struct DataTable {
  static constexpr const char* kAssetKind = "data";
  std::string assetPath;
  nlohmann::json json;
};

}  // namespace vrinko

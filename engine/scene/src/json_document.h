#pragma once
// A JSON file read with the position of every value, so that the scene loader can say where a
// file went wrong: "scenes/stage.json:12:17: expected a number".
//
// nlohmann's parser keeps no positions, so this is a small parser of our own that builds the
// same nlohmann::json tree and remembers, for each value, the line and column it started at.
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vrinko {

struct SourcePos {
  int line = 1, column = 1;
};

// A load error whose text already names the file and position.
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class JsonDocument {
 public:
  // Parses text; throws SourceError "file:line:column: expected ..." when it is not JSON.
  static std::shared_ptr<const JsonDocument> parse(std::string fileLabel, const std::string& text);
  // Reads and parses a file; a missing file is a SourceError too.
  static std::shared_ptr<const JsonDocument> read(std::string fileLabel, const std::string& path);

  const std::string& file() const { return file_; }
  const nlohmann::json& root() const { return root_; }
  // Where a value of this document starts (its first character); 1:1 for foreign values.
  SourcePos where(const nlohmann::json& value) const;
  // "file:line:column: " for a value of this document.
  std::string at(const nlohmann::json& value) const;
  std::string at(SourcePos p) const;
  [[noreturn]] void fail(const nlohmann::json& value, const std::string& expected) const;

 private:
  friend class JsonParser;
  std::string file_;
  nlohmann::json root_;
  // In parse order; looked up only when an error is reported, so a list is enough.
  std::vector<std::pair<const nlohmann::json*, SourcePos>> positions_;
};

}  // namespace vrinko

#pragma once
// The voice log, as the mixer writes it: a header line "sample,clip,object", then one row per
// voice started, in the order the voices started.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vrinko::testing {

struct VoiceLogRow {
  std::int64_t sample = 0;
  std::string clip, object;
};

inline std::vector<VoiceLogRow> parseVoiceLog(const std::string& csv) {
  std::istringstream in(csv);
  std::vector<VoiceLogRow> out;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    VoiceLogRow v;
    std::istringstream row(line);
    std::string sample;
    std::getline(row, sample, ',');
    std::getline(row, v.clip, ',');
    std::getline(row, v.object);
    v.sample = std::stoll(sample);
    out.push_back(v);
  }
  return out;
}

inline std::vector<VoiceLogRow> readVoiceLog(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  return parseVoiceLog(all.str());
}

}  // namespace vrinko::testing

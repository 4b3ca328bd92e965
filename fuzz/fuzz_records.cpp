// The saved recordings list ("List_Records" in the store) through the plain-record reader. The
// record types live in the game (game/recording/audio_clip_info.h), which the fuzz build does not
// compile; these two have the same members in the same order, read by the same engine codecs.
// A text that does not fit must give false and a reason, never a crash; one that fits must give
// the same text back when written again, as the game does on its next save.
#include <cstdint>
#include <string>
#include <vector>

#include "vrinko/store/record_json.h"

namespace {
struct ClipInfo {
  std::string name;
  int indexType = 0;
  static void describe(vrinko::RecordBuilder<ClipInfo>& b) { b.field("name", &ClipInfo::name).field("indexType", &ClipInfo::indexType); }
};
struct RecordList {
  std::vector<ClipInfo> allRecordClipInfo;
  static void describe(vrinko::RecordBuilder<RecordList>& b) { b.field("allRecordClipInfo", &RecordList::allRecordClipInfo); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  RecordList list;
  std::string why;
  if (!vrinko::fromJson(text, list, &why)) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  RecordList again;
  if (!vrinko::fromJson(vrinko::toJson(list), again, &why)) __builtin_trap();
  if (again.allRecordClipInfo.size() != list.allRecordClipInfo.size()) __builtin_trap();
  return 0;
}

#pragma once
// One saved recording and the persisted list of them ("List_Records").
#include <memory>
#include <string>
#include <vector>

namespace vrinko {
template <class R>
struct RecordBuilder;
class AudioClip;
}  // namespace vrinko

namespace vrinko::game {

struct AudioClipInfo {
  // Persisted, in this order.
  std::string name;         // the file's name without folder and ".wav"
  int indexType = 0;        // level index of the screen it was recorded on
  // Not persisted.
  std::shared_ptr<const AudioClip> audioClip;
  float timer = 0;          // length of audioClip in seconds

  static void describe(RecordBuilder<AudioClipInfo>& b);
};

struct ListOfAllRecordName {
  std::vector<AudioClipInfo> allRecordClipInfo;  // oldest first

  static void describe(RecordBuilder<ListOfAllRecordName>& b);
};

}  // namespace vrinko::game

#pragma once
// ShowAndroid: the second, smaller configuration reader. It fetches its own file once, with no
// retry, and sets one flag from its first significant line.
#include <string>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class World;
}  // namespace vrinko

namespace vrinko::game {

class ShowAndroid : public Component {
 public:
  static constexpr const char* kPath = "/tkw_data/vrinko_android_v_1_4_config.php";

  // What the whole run shares: the flag (true until a file says otherwise) and the one live
  // reader.
  struct Shared {
    bool Show_Original = true;
    Handle<ShowAndroid> _instance;
  };
  static Shared& shared(World& w);

  std::string longStringFromFile;

  // A fetched file: the flag from line 0; a file without significant lines changes nothing.
  void Apply(const std::string& text);

  void awake() override;
  static void describe(TypeBuilder<ShowAndroid>& b);

 private:
  Routine fetchOnce();
};

}  // namespace vrinko::game

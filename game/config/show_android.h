#pragma once
// ShowAndroid: the second, smaller configuration reader. It fetches its own file once, with no
// retry, and sets one flag from its first significant line.
#include <string>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}

namespace vrinko::game {

class ShowAndroid : public Component {
 public:
  static constexpr const char* kPath = "/tkw_data/vrinko_android_v_1_4_config.php";

  static bool Show_Original;
  static Handle<ShowAndroid> _instance;
  std::string longStringFromFile;

  static void ResetStatics();
  // A fetched file: the flag from line 0; a file without significant lines changes nothing.
  void Apply(const std::string& text);

  void awake() override;
  static void describe(TypeBuilder<ShowAndroid>& b);

 private:
  Routine fetchOnce();
};

}  // namespace vrinko::game

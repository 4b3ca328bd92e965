#pragma once
// Show: the remote configuration reader, one object for the whole run. It fetches the
// configuration file from the configuration host ("config.host") when the game starts; until a
// fetch succeeds, and after every failure, the built-in defaults apply and a new attempt follows
// 10 s later. After one success nothing is fetched again. With no host set (the desktop's
// default) the built-in defaults are the run's configuration: one log line, no attempt, no retry. Any part of the game
// reads the results at any time from what the run shares (Show::shared), kept in the world's context.
//
// The file (see config_file.h for the format) holds, by significant line: 0 Show_Ads, 1
// Show_Featured, 2 Featured_comment, 3-11 the three promoted games (name, picture address, link),
// 12 TimerAds, 13 InReview. Lines 2-11 are read only with featuring on but must be there.
#include <string>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class World;
}  // namespace vrinko

namespace vrinko::game {

class Apps_Images;
class GameSettings;

class Show : public Component {
 public:
  static constexpr const char* kPath = "/tkw_data/vrinko_android_v_2_2_config.php";
  static constexpr double kRetrySeconds = 10;

  enum class State { Defaults, Retrying, Configured };

  // What the whole run shares: the configuration's values (the built-in defaults until a file is
  // read), the one live reader, the menu's GameSettings while a menu is open (it registers
  // itself), and how the fetching stands.
  struct Shared {
    bool Show_Ads = true;
    float TimerAds = 30;
    bool Show_Featured = false;
    bool InReview = false;
    std::string Featured_comment;
    std::string app1_name, app1_image_link, app1_id;
    std::string app2_name, app2_image_link, app2_id;
    std::string app3_name, app3_image_link, app3_id;
    Handle<Show> _instance;
    Handle<::vrinko::game::GameSettings> GameSettings;
    State state_ = State::Defaults;
    int attempts_ = 0;  // attempts made in this run
  };
  static Shared& shared(World& w);

  std::string longStringFromFile;
  Handle<::vrinko::game::Apps_Images> Apps_Images;

  // Makes the run's reader from the "Show" template, unless one exists.
  static void Init(World& w);
  // The four values a failed fetch falls back to.
  static void ResetDefaults(World& w);

  // Applies a fetched file, line by line; false when it stopped early at a missing line or a
  // line 12 that is no number (what was read before stays).
  bool Apply(const std::string& text);

  static State state(World& w) { return shared(w).state_; }
  // Attempts made in this run (tests read it).
  static int attempts(World& w) { return shared(w).attempts_; }

  void awake() override;
  static void describe(TypeBuilder<Show>& b);

 private:
  Routine Check(double wait);
};

}  // namespace vrinko::game

#pragma once
// Apps_Images: fills the two cross-promotion panels (the more-games panel and the featured-game
// panel) from the remote configuration. It downloads the three promoted games' pictures (web
// addresses only, decoded under the "promo.maxPictureSide" cap; a picture that fails leaves the
// scene's placeholder, name and an empty link), names the games and opens a game's link when
// its picture is tapped (again web addresses only). It sits on the configuration's persistent
// object, so both panels outlive scene changes, and publishes them for the menus.
#include <memory>
#include <string>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Image;
class Sprite;
class Text;
class WebRequest;
class World;
}  // namespace vrinko

namespace vrinko::game {

class Apps_Images : public Component {
 public:
  // What the whole run shares: the two panels, published for the menus, and the pictures made
  // in this run (the first is the featured panel's).
  struct Shared {
    Handle<Object> MoreGamesPanel;
    Handle<Object> FeaturedGame;
    std::shared_ptr<Sprite> FeaturedSprite_1, FeaturedSprite_2, FeaturedSprite_3;
  };
  static Shared& shared(World& w);

  Handle<Object> moreGamesPanel, featuredGame;
  Handle<Image> app1, app2, app3;
  Handle<Text> app1_name, app2_name, app3_name;
  Handle<Image> featured_app;
  Handle<Text> featured_app_name, featured_comment;

  void LetsGo();
  void SetAppsName();
  void SetAppsName2();
  void SetAppsName3();
  void ClickApp1();
  void ClickApp2();
  void ClickApp3();
  void CloseMoreGames();

  // The link a tap on slot 1..3 opens (empty until the slot filled).
  const std::string& link(int slot) const;

  void awake() override;
  void start() override;
  static void describe(TypeBuilder<Apps_Images>& b);

 private:
  Routine DownloadImage(int slot);
  void click(int slot);
  std::string app1_default_id, app2_default_id, app3_default_id;
  std::shared_ptr<Sprite> app1_texture, app2_texture, app3_texture;
};

}  // namespace vrinko::game

#pragma once
// ShareApp: the menu's share button. It shares "Hey, Check out this game," and the store page
// link of the app (host and package id are settings), with the product name as the subject. On
// the desktop the text goes to the clipboard, and a short note on the menu says what happened.
#include <string>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Text;
}  // namespace vrinko

namespace vrinko::game {

class ShareApp : public Component {
 public:
  Handle<Object> _note;
  Handle<Text> _noteText;
  float noteSeconds = 3.0f;

  void Share_App();
  // "Hey, Check out this game,\nhttps://HOST/store/apps/details?id=PACKAGE".
  std::string shareText() const;

  static void describe(TypeBuilder<ShareApp>& b);

 private:
  Routine hideNote();
  RoutineHandle noteTimer_;
};

}  // namespace vrinko::game

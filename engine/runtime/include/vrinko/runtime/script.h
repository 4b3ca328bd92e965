#pragma once
// Session scripts: one command a line. A line whose first non-blank character is '#' is a
// comment, and so is the rest of a line from a '#' that follows a blank (except in `type`, whose
// text is taken as written). Selectors and paths that contain blanks go in double quotes.
//
//   wait SECONDS        let this much game time pass
//   waitfor SEL SECONDS step frames until the selector matches, for at most this much wall-clock
//                       time: for what hangs on the world outside (a download), not on game time
//   load SCENE          a build index, a scene name or the path of a scene file
//   tap SEL             press and release at the centre of the object on screen
//   drag SEL SEL        press on the first, move over 0.3 s in frame steps, release on the second
//   down SEL | move SEL | up
//   flick SEL SEL       press on the first, move to the second and release, all in one frame's
//                       events (a fast flick of the mouse)
//   finger N down SEL | finger N move SEL | finger N up [SEL]
//                       finger N (0 to 9) of a touch screen comes down on, moves to, or lifts
//                       from the object (up without one: where the finger is); fingers are
//                       apart from the mouse, and several may be down at once
//   resize WxH          give the screen a new size (a window is asked for it)
//   key NAME            press and release a key (Return, Escape, Left, Right, Up, Down, Tab,
//                       Shift+Tab, Space, Delete, F1, F11, ?, M, O, R, S)
//   type TEXT           the text, as if typed on a keyboard
//   pause | resume      the application pause and resume notifications
//   screenshot FILE.png | dump FILE.json
//   quit
#include <string>
#include <vector>

namespace vrinko {

enum class CommandKind {
  Wait,
  Load,
  Tap,
  Drag,
  Down,
  Move,
  Up,
  Type,
  Pause,
  Resume,
  Screenshot,
  Dump,
  Quit,
  WaitFor,
  Flick,
  Key,
  Resize,
  Finger
};

const char* commandName(CommandKind k);

struct ScriptCommand {
  CommandKind kind = CommandKind::Quit;
  int line = 0;                   // 1-based line number in the script
  std::string text;               // the line as written, for error messages
  double seconds = 0;             // wait, waitfor
  int width = 0, height = 0;      // resize
  int finger = 0;                 // finger: which one
  std::vector<std::string> args;  // selectors, the scene, the text or the file
};

struct Script {
  std::vector<ScriptCommand> commands;
  std::string error;  // the first bad line ("line 3: `tapp X`: unknown command tapp"), or empty
  bool ok() const { return error.empty(); }
};

Script parseScript(const std::string& source);

// "line N: `TEXT`: what" — the form every session error takes.
std::string lineError(int line, const std::string& text, const std::string& what);

}  // namespace vrinko

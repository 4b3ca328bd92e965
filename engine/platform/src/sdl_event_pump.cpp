// The SDL back end of the event pump: SDL events become RawInput records and WindowEvents.
#include <SDL.h>

#include "vrinko/platform/window.h"

namespace vrinko {

// Drains SDL's queue on the thread that started video. Input goes to send at once, in queue order,
// so send must hold a callable; window changes only add up in the returned flags, however many
// events there were.
WindowEvents Window::pollEvents(Vec2i px, const std::function<void(RawInput)>& send) {
  WindowEvents out;
  const Vec2i win = size();
  // Window coordinates to drawable pixels (they differ on high-density screens).
  const float kx = win.x > 0 ? static_cast<float>(px.x) / win.x : 1.0f;
  // A window 1280 wide with a 2560 pixel drawable gives a factor of 2, so a click at x 300 is sent
  // as 600. A zero size falls back to 1 rather than dividing by it.
  const float ky = win.y > 0 ? static_cast<float>(px.y) / win.y : 1.0f;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: out.quit = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: out.quit = true; break;
          case SDL_WINDOWEVENT_MINIMIZED:
          // Losing focus cancels an earlier resume, but a later resume leaves pause set. With both
          // flags true, the window ended up active again.
          case SDL_WINDOWEVENT_FOCUS_LOST: out.pause = true; out.resume = false; break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_FOCUS_GAINED: out.resume = true; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: out.resized = true; break;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also makes mouse events out of touches; they are dropped here because the finger
        // cases below already send them, and a tap would otherwise count twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        send({e.type == SDL_MOUSEBUTTONDOWN ? RawInput::Kind::MouseDown : RawInput::Kind::MouseUp,
              {e.button.x * kx, e.button.y * ky}, 0, 0, {}, Key::Backspace});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        send({RawInput::Kind::MouseMove, {e.motion.x * kx, e.motion.y * ky}, 0, 0, {}, Key::Backspace});
        break;
      case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // preciseY keeps the fractions of a step that smooth wheels and touchpads report. The
        // record carries no position.
        send({RawInput::Kind::Wheel, {}, 0, e.wheel.preciseY, {}, Key::Backspace});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const auto kind = e.type == SDL_FINGERDOWN ? RawInput::Kind::TouchDown
                          : e.type == SDL_FINGERUP ? RawInput::Kind::TouchUp : RawInput::Kind::TouchMove;
        // Finger coordinates run from 0 to 1 across the window, so they are multiplied by the full
        // drawable size, not by kx and ky: 0.5 of 1920 is 960.
        send({kind, {e.tfinger.x * px.x, e.tfinger.y * px.y}, static_cast<long long>(e.tfinger.fingerId), 0, {},
              Key::Backspace});
        break;
      }
      case SDL_TEXTINPUT: send({RawInput::Kind::Text, {}, 0, 0, e.text.text, Key::Backspace}); break;
      case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        // Taken before the key mapping, so neither chord reaches send. If the switch fails,
        // fullscreen_ stays as it was and the next press tries the same change again.
        if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
          setFullscreen(!fullscreen_);
          break;
        }
        Key key;
        switch (k) {
          case SDLK_BACKSPACE: key = Key::Backspace; break;
          case SDLK_RETURN: case SDLK_KP_ENTER: key = Key::Return; break;
          case SDLK_ESCAPE: key = Key::Escape; break;
          case SDLK_DELETE: key = Key::Delete; break;
          case SDLK_LEFT: key = Key::Left; break;
          case SDLK_RIGHT: key = Key::Right; break;
          case SDLK_HOME: key = Key::Home; break;
          case SDLK_END: key = Key::End; break;
          case SDLK_UP: key = Key::Up; break;
          case SDLK_DOWN: key = Key::Down; break;
          case SDLK_TAB: key = (e.key.keysym.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab; break;
          case SDLK_SPACE: key = Key::Space; break;
          case SDLK_F1: key = Key::F1; break;
          case SDLK_QUESTION: key = Key::Question; break;
          case SDLK_SLASH:
            // Here continue goes on to the next event of the outer loop, which skips the send
            // below while key is still unset.
            if (!(e.key.keysym.mod & KMOD_SHIFT)) continue;
            key = Key::Question;  // '?' on layouts where it is Shift and '/'
            break;
          case SDLK_m: key = Key::M; break;
          case SDLK_o: key = Key::O; break;
          case SDLK_s: key = Key::S; break;
          case SDLK_r: key = Key::R; break;
          default: continue;
        }
        // While SDL text input is active, a letter such as M can arrive both as this record and as
        // a Text one.
        send({RawInput::Kind::KeyDown, {}, 0, 0, {}, key});
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // SDL reports button presses only for opened controllers. Here which is a device index,
        // while the removal event carries an instance id, hence the different lookup there.
        SDL_GameControllerOpen(e.cdevice.which);  // stays open while it is plugged in
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        // Pulled out while playing: let go of it, so plugging it in again opens it afresh.
        if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) SDL_GameControllerClose(c);
        break;
      // Only presses are turned into keys; releases send nothing, just as for the keyboard.
      case SDL_CONTROLLERBUTTONDOWN: {
        Key key;
        switch (e.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_DPAD_UP: key = Key::Up; break;
          case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = Key::Down; break;
          case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = Key::Left; break;
          case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = Key::Right; break;
          case SDL_CONTROLLER_BUTTON_A: key = Key::Return; break;
          case SDL_CONTROLLER_BUTTON_B: key = Key::Escape; break;
          case SDL_CONTROLLER_BUTTON_X: key = Key::M; break;
          case SDL_CONTROLLER_BUTTON_Y: key = Key::O; break;
          case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: key = Key::Delete; break;
          case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: key = Key::R; break;
          case SDL_CONTROLLER_BUTTON_START: key = Key::S; break;
          case SDL_CONTROLLER_BUTTON_BACK: key = Key::F1; break;
          default: continue;
        }
        send({RawInput::Kind::KeyDown, {}, 0, 0, {}, key});
        break;
      }
      default: break;
    }
  }
  return out;
}

}  // namespace vrinko

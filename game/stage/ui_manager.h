#pragma once
// UiManager: the stage scene's theme and settings controller.
//
// It owns the two stored appearance settings, dark mode ("DarkMode": 1 dark, 0 light) and the
// accent colour ("Accent": 0 None, 1 Red, 2 Yellow, 3 Green, 4 Blue, 5 Purple), and colours the
// stage's interface from them; a stage may force its own cute and horror colours instead
// (uiColors). It is the interface side of the horror switch (HorrorMode_UI, called by the clock),
// runs the settings panel, and creates the slot control overlay ("Canvas_Follow") once the clock
// has found its slots.
//
// It must come before the clock in its scene: the clock raises onVocelsInitialized once, in its
// own awake, and the overlay is made only if the theme has already subscribed.
#include <memory>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"

namespace vrinko {
template <class T>
class TypeBuilder;
template <class T>
struct RecordBuilder;
class Image;
class Text;
class Sprite;
}  // namespace vrinko

namespace vrinko::game {

class BeatManager;

class UiManager : public Component {
 public:
  // The forced-colour settings of one stage scene.
  struct UIColors {
    bool forceColors = false;           // use these colours instead of dark mode and accent
    bool alwaysDarkMode = false;        // with forced colours: the dark text scheme in cute too
    bool enableAccentsOnHorror = false; // keep the accent elements visible in horror
    bool disableAccents = false;        // accent tint = the first background element's colour
    Color horrorColor;
    Color cuteColor;

    // horrorColor while the stage shows its horror variant, else cuteColor.
    // The colour for the stage's variant.
    Color GetActiveColor(bool horror) const;

    static void describe(RecordBuilder<UIColors>& b);
  };

  // Accent indices as stored under "Accent".
  enum AccentIndex { kNone = 0, kRed = 1, kYellow = 2, kGreen = 3, kBlue = 4, kPurple = 5 };

  Handle<BeatManager> beatManager;
  UIColors uiColors;
  Handle<Object> SettingsPanel;
  Handle<Object> DarkMode_On;   // shown while dark mode is on
  Handle<Object> DarkMode_Off;  // shown while it is off
  Handle<Image> SettingsBg;
  std::vector<Handle<Text>> SettingsTitles;
  std::vector<Handle<Image>> BackgroundElements;
  std::vector<Handle<Object>> colorSwitchPanels;
  Handle<Object> Vocels_PositionParent;  // the slot row's parent (moved for the screen aspect)
  Handle<Object> Background;             // the stage background
  Handle<Image> BlackImage;              // may be absent
  std::shared_ptr<Sprite> BlackSpriteDefault;
  std::vector<Handle<Image>> AccentElemets;
  Handle<Object> NoneBtn, RedBtn, YellowBtn, GreenBtn, BlueBtn, PurpleBtn;
  float positionCanvasFollow = 0;
  Color _colorCameraDefault;
  Color32 greyBlack{26, 26, 26, 255};
  int opacity = 85;  // alpha (0..255) of the accent tint: 48 in stored dark mode, else 85
  Handle<Object> CuteMode_Button, CuteMode_Text;
  Handle<Object> Disabled_DarkModeSwitcher, Disabled_AccentColorSwitcher;
  // Says the stage keeps its own colours where the two switches would be, on the stages that hide
  // them (Kelv3, forced colours): the panel never shows its title alone. May be absent.
  Handle<Object> OwnColours_Text;

  // --- bound to the scene's buttons ---
  void ClickDarkMode_On();             // the face shown in dark mode: turns it off
  void ClickDarkMode_Off(bool save);   // turns dark mode on (stored only when save)
  void OpenSettings_Panel();
  void OpenSettings_PanelNoAds();
  void CloseSettings_Panel();
  void None();
  void Red();
  void Yellow();
  void Green();
  void Blue();
  void Purple();
  void DisableAccent();
  void EnableAccent();
  // Leaving the stage. While a recording is active the recorder asks first and remembers the
  // destination; this only closes the settings panel.
  void MainMenu();
  void SelectMod();

  // --- called by the clock's switches, after the horror flag changed ---
  void HorrorMode_UI(bool horror);

  // --- the theme steps ---
  void DarkMode(int d);
  void GetAccent(int pos);
  void ForceAccent(Color color);
  void UpdateForcedUIColors();
  void SetSettingsAndElementColors(Color bgElementsColor, Color settingTitleColor, Color settingsBgColor);

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  static void describe(TypeBuilder<UiManager>& b);

 private:
  // One accent step of the cycle None -> Red -> ... -> Purple -> None; stored unless a stage's
  // own look asks for it.
  void applyAccent(int index, Handle<Object>& previousFace, Handle<Object>& ownFace, Color rgb, bool store = true);
  void createSlotOverlays();
  bool isKelv3() const;
  int storedInt(const char* key, int fallback) const;
  void storeInt(const char* key, int value, bool save);
  void setListenerVolume(float v);
  void setCameraColor(Color c);
  void haptic(bool warning);
  // True when the recorder took the exit over (a recording is active).
  bool handExitToRecorder(bool exitToModSelect);
  // Asks the renderer for the hidden settings panel's pictures once the stage's first frames are
  // out, and again after the screen changed size or the panel's contents changed (horror).
  void preparePanelPictures();
  std::shared_ptr<const void> panelPicturesKeeper_;
  Vec2i panelPreparedFor_{};
  int framesSeen_ = 0;
};

}  // namespace vrinko::game

#pragma once
// Vector clips: numbered frames with a drawing (a sprite) per frame and a frame rate, played by
// a VectorClipPlayer and driven by a VectorClipController.
//
// A clip file (asset kind "vectorclip"):
//   {"name": "Blue_cute", "frameRate": 24,
//    "frames": ["art/blue/f000.svg", "art/blue/f001.svg", ...]}
// or numbered frames, each drawing held until the next numbered one:
//   {"frameRate": 24, "frameCount": 200, "frames": [{"frame": 0, "sprite": "..."}, {"frame": 12, "sprite": "..."}]}
//
// The player draws through the renderer on its object (a SpriteRenderer): it hands it the
// frame's sprite, its tint, its drawing order and its visibility.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vrinko/anim/asset_fetch.h"
#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/math.h"

namespace vrinko {

template <class T>
class TypeBuilder;

class VectorClip {
 public:
  static constexpr const char* kAssetKind = "vectorclip";
  std::string name;
  float frameRate = 24;
  std::vector<std::shared_ptr<void>> frames;  // one sprite per frame (type-erased Sprite)

  int frameCount() const { return static_cast<int>(frames.size()); }
  // Throws std::runtime_error naming the file and the fault.
  static std::shared_ptr<VectorClip> loadFile(const std::filesystem::path& file, const AssetFetch& fetch = {});
  static std::shared_ptr<VectorClip> parse(const std::string& jsonText, const std::string& name = "",
                                           const AssetFetch& fetch = {});
};

class VectorClipPlayer : public Component {
 public:
  // Raised at once by every set of the current frame, before the setter returns; a listener may
  // set the frame again (its notification is delivered too, nested up to a depth, then in turn).
  Event<int> frameChanged;

  const std::shared_ptr<VectorClip>& clip() const { return clip_; }
  void setClip(std::shared_ptr<VectorClip> c);
  int frameCount() const { return clip_ ? clip_->frameCount() : 0; }
  int currentFrame() const { return frame_; }
  // Clamped to [0, frameCount - 1].
  void setCurrentFrame(int frame);

  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order);
  Color color() const { return color_; }
  void setColor(Color c);
  bool visible() const { return visible_; }
  void setVisible(bool v);

  void onEnable() override;
  static void describe(TypeBuilder<VectorClipPlayer>& b);

 private:
  void deliver(int frame);
  void pushSprite();
  void pushAll();

  std::shared_ptr<VectorClip> clip_;
  int frame_ = 0;
  int sortingOrder_ = 0;
  Color color_ = Color::white();
  bool visible_ = true;
  int depth_ = 0;               // nesting of frameChanged deliveries
  std::vector<int> deferred_;   // deliveries beyond the nesting limit, in order
};

class VectorClipController : public Component {
 public:
  bool autoPlay = true;   // start playing when first started, and when enabled again
  bool loop = true;       // after the last frame: back to frame 0, or stop there
  float rateScale = 1;    // multiplies the clip's frame rate

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  void gotoAndStop(int frame);
  void gotoAndPlay(int frame);
  VectorClipPlayer* player() const;

  // The animation step: shows every frame the clip passes, each at its own due time.
  void advance(double now);

  void onEnable() override;
  void onDisable() override;
  void start() override;
  static void describe(TypeBuilder<VectorClipController>& b);

 private:
  void anchor(double due);
  double frameRate() const;

  bool playing_ = false;
  bool firstStartDone_ = false;
  double anchorTime_ = 0;
  long long shown_ = 0;  // frames advanced since the anchor
};

}  // namespace vrinko

/*
 * Fills one row of the saved-beats library and reflects its playback state. Init writes a
 * recording's name, length and icon into the template's widgets, then hooks the buttons to
 * callbacks from the owner, so playback, sharing and deletion are decided outside the row. The
 * owner reports back through the IsPlaying and ProgressPlaying setters. Widgets are checked before
 * use, so a template may leave some out.
 */
#include "game/menus/my_beats_element.h"

#include <cstdio>

#include "game/menus/saved_beats_source.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/sprite.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

void SpriteAndIndex::describe(RecordBuilder<SpriteAndIndex>& b) {
  b.field("index", &SpriteAndIndex::index);
  b.field("sprite", &SpriteAndIndex::sprite);
  b.field("yPos", &SpriteAndIndex::yPos);
  b.field("scale", &SpriteAndIndex::scale);
}

std::string MyBeatsElement::FormatLength(double seconds) {
  // The fraction is dropped, not rounded, and zero or negative lengths read "00min 00s". Minutes
  // are not carried into hours: 3725.9 becomes 3725, which gives "62min 05s".
  const long s = seconds > 0 ? static_cast<long>(seconds) : 0;
  char out[32];
  std::snprintf(out, sizeof out, "%02ldmin %02lds", s / 60, s % 60);
  return out;
}

void MyBeatsElement::Init(std::shared_ptr<SavedBeat> info, const SpriteAndIndex* entry, std::function<void()> play,
                          std::function<void()> share, std::function<void()> delet) {
  _audioClipInfo = std::move(info);
  if (Text* t = _recordingName.get()) t->text = _audioClipInfo ? _audioClipInfo->name : "";
  // A null entry leaves the template's own sprite, scale and position in place.
  if (Image* icon = _recordingImage.get(); icon && entry) {
    icon->sprite = entry->sprite;
    Transform& tr = icon->transform();
    tr.setLocalScale(Vec3{entry->scale.x, entry->scale.y, 0});
    // A fresh row has not been laid out yet: its icon's transform still stands at the row's
    // centre. Laid out first, the icon keeps the place the template gives it along the row and
    // takes only the entry's height.
    if (auto* rect = icon->object().getComponent<RectTransform>()) rect->sync();
    Vec3 p = tr.localPosition();
    p.y = entry->yPos;
    tr.setLocalPosition(p);
  }
  if (Text* t = _recordingTime.get()) t->text = FormatLength(timer());
  ProgressPlaying(0);
  IsPlaying(false);
  auto bind = [this](const Handle<Button>& b, std::function<void()> fn) {
    // Registered with this row as owner, which is what lets onDestroy find and remove them. An
    // empty callback is not bound.
    if (Button* x = b.get(); x && fn) x->onClick.add(std::move(fn), this);
  };
  bind(_playButton, std::move(play));
  bind(_shareButton, std::move(share));
  bind(_detetButton, std::move(delet));
}

// Changes only the flag and which of the two objects is visible; starting or stopping the sound is
// the caller's job.
void MyBeatsElement::IsPlaying(bool playing) {
  _isPlay = playing;
  if (Object* o = _playObj.get()) o->setActive(!playing);
  if (Object* o = _pauseObj.get()) o->setActive(playing);
}

float MyBeatsElement::ProgressPlaying() const {
  const Image* bar = _recordingPlayProgress.get();
  return bar ? bar->fillAmount : 0.0f;
}

void MyBeatsElement::ProgressPlaying(float fill) {
  // Playback time can run slightly past the stored length, so 1.02 is held at 1.
  if (Image* bar = _recordingPlayProgress.get()) bar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

std::shared_ptr<vrinko::AudioClip> MyBeatsElement::AudioClip() const {
  return _audioClipInfo ? _audioClipInfo->audioClip : nullptr;
}

double MyBeatsElement::timer() const { return _audioClipInfo ? _audioClipInfo->timer : 0.0; }

void MyBeatsElement::onDestroy() {
  // Without this, a button that outlives the component could still call the listeners added by
  // Init.
  for (const Handle<Button>* b : {&_playButton, &_shareButton, &_detetButton})
    if (Button* x = b->get()) x->onClick.removeOwner(this);
}

void MyBeatsElement::describe(TypeBuilder<MyBeatsElement>& b) {
  b.field("_recordingName", &MyBeatsElement::_recordingName);
  b.field("_recordingTime", &MyBeatsElement::_recordingTime);
  b.field("_recordingImage", &MyBeatsElement::_recordingImage);
  b.field("_recordingPlayProgress", &MyBeatsElement::_recordingPlayProgress);
  b.field("_playButton", &MyBeatsElement::_playButton);
  b.field("_shareButton", &MyBeatsElement::_shareButton);
  b.field("_detetButton", &MyBeatsElement::_detetButton);
  b.field("_playObj", &MyBeatsElement::_playObj);
  b.field("_pauseObj", &MyBeatsElement::_pauseObj);
}

VRINKO_COMPONENT(MyBeatsElement)

}  // namespace vrinko::game

#include "game/stage/drop_preparation.h"

#include <vector>

#include "game/animation/animation_test.h"
#include "game/stage/character.h"
#include "game/stage/performer_poses.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "vrinko/anim/animator.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/render/renderer.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

namespace {
// Shown once the copy's root is switched on (a slot activates a performer that waits inactive).
bool shownInCopy(const Object& o, const Object& root) {
  for (const Object* a = &o; a && a != &root; a = a->parent())
    if (!a->activeSelf()) return false;
  return true;
}
// What the performer's getComponentInChildren will find once the copy is switched on.
template <class T>
T* firstShown(Object& root) {
  for (T* t : root.getComponentsInChildren<T>(true))
    if (shownInCopy(t->object(), root)) return t;
  return nullptr;
}
}  // namespace

int prepareDrop(World& world, const StageContext& stage, const ObjectTemplate& performer,
                const std::weak_ptr<const void>& keepWhile) {
  Renderer* renderer = world.services().get<Renderer>();
  // A slot places its performer under its own parent; slots side by side share one scale, so
  // usually one look is enough.
  std::vector<Vec3> scales;
  std::vector<Object*> parents;
  for (const auto& h : stage.vocels) {
    const Vocel* v = h.get();
    Object* parent = v ? v->object().parent() : nullptr;
    if (!parent || v->ImOccupied || !v->object().activeInHierarchy()) continue;
    const Vec3 s = parent->transform().lossyScale();
    bool known = false;
    for (const Vec3& k : scales) known = known || (k.x == s.x && k.y == s.y && k.z == s.z);
    if (known) continue;
    scales.push_back(s);
    parents.push_back(parent);
  }
  int asked = 0;
  bool soundsAsked = false;
  for (Object* parent : parents) {
    world.preview(performer, parent, [&](Object& root) {
      // The clips a placed performer reads at once (Character::awake), for a drop on a boundary.
      Character* c = root.getComponent<Character>();
      if (!c) c = root.getComponentInChildren<Character>(true);
      if (c && !soundsAsked) {
        soundsAsked = true;
        if (c->Sound1) c->Sound1->prefetch();
        if (c->Sound2 && c->Sound2 != c->Sound1) c->Sound2->prefetch();
      }
      if (!renderer) return;
      // First the look it comes on with, then the poses of its loops: a drop in the frame of a
      // loop boundary shows its first loop pose at once.
      for (SpriteRenderer* sr : root.getComponentsInChildren<SpriteRenderer>(true))
        if (sr->sprite && sr->enabled() && shownInCopy(sr->object(), root))
          asked += renderer->prepare(*sr, *sr->sprite, keepWhile, true) ? 1 : 0;
      for (const PerformerPose& pose : performerPoses(firstShown<AnimationTest>(root), firstShown<Animator>(root)))
        asked += renderer->prepare(*pose.shownOn, *pose.sprite, keepWhile, true) ? 1 : 0;
    });
  }
  return asked;
}

}  // namespace vrinko::game

#pragma once
// StageContext: what one stage scene shares between its clock, slots, icons and overlay.
//
// It belongs to the stage's scene: made when the stage is built, gone when the next scene
// replaces it; a second stage (another world, in a test) has its own. Everything in it refers to
// the stage's objects through weak handles, so a stage torn down in any order leaves nothing
// dangling.
//
//   vocels, beatManager, worldPosition   the slot row, its clock and the overlay follower
//   dragDropUI, CurrentCharacter         the icon in hand and the performer its drop would place
//   IsDragging                           an icon is being moved
//   Horrormode                           the stage shows its horror variant (written by the clock)
//   ActiveCount, OnUpdateCounList        performers placed and not taken away, and the single
//                                        listener told the new count after every change
#include <cstdint>
#include <memory>
#include <vector>

#include "game/common/scene_context.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/template.h"

namespace vrinko::game {

class BeatManager;
class DargDropUI;
class Vocel;
class WorldPosition;

struct StageContext {
  // --- the slots ---
  std::vector<Handle<Vocel>> vocels;
  Handle<BeatManager> beatManager;
  Handle<WorldPosition> worldPosition;
  // --- the drag ---
  Handle<DargDropUI> dragDropUI;
  std::shared_ptr<ObjectTemplate> CurrentCharacter;
  bool IsDragging = false;
  // --- the clock ---
  bool Horrormode = false;
  std::int32_t ActiveCount = 0;
  Slot<std::int32_t> OnUpdateCounList;

  // Tells OnUpdateCounList the count, if a listener is set.
  void UpdateCount() { OnUpdateCounList.invoke(ActiveCount); }

  // The stage of the scene the object is in.
  static StageContext& of(const Object& o) { return sceneContext<StageContext>(o); }
  // The stage of the world's active scene.
  static StageContext& of(World& w) { return sceneContext<StageContext>(w); }
};

}  // namespace vrinko::game

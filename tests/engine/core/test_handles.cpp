// Weak handles over pooled storage: a destroyed target's memory and anchor slot are reused by the
// next object of the same size, and no handle of the old target may see the new one.
#include <gtest/gtest.h>

#include "vrinko/core/pool.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

using namespace vrinko;

namespace {
class Marker : public Component {
 public:
  explicit Marker(int v) : value(v) {}
  int value;
};
}  // namespace

TEST(Handles, AHandleOfADestroyedObjectNeverResolvesToTheObjectReusingItsSlot) {
  World w;
  Object* first = w.createObject("First");
  Marker* firstMarker = first->addComponent<Marker>(1);
  const Handle<Object> oldObject(first);
  const Handle<Marker> oldMarker(firstMarker);
  const Handle<Object> oldObjectCopy = oldObject;
  const void* firstAddress = first;
  const void* firstMarkerAddress = firstMarker;
  w.engine().destroyImmediate(first);

  Object* second = w.createObject("Second");
  Marker* secondMarker = second->addComponent<Marker>(2);
  // The pools hand the freed slots straight back: a raw pointer kept from before would now
  // point at the new object. This is what the handles must see through.
  ASSERT_EQ(static_cast<const void*>(second), firstAddress);
  ASSERT_EQ(static_cast<const void*>(secondMarker), firstMarkerAddress);

  EXPECT_FALSE(oldObject);
  EXPECT_EQ(oldObject.get(), nullptr);
  EXPECT_FALSE(oldMarker.alive());
  EXPECT_EQ(oldMarker.get(), nullptr);
  // Identity stays with the old target: equal to its other handles, never to the new object's.
  EXPECT_TRUE(oldObject == oldObjectCopy);
  EXPECT_FALSE(oldObject == Handle<Object>(second));
  EXPECT_FALSE(oldMarker == Handle<Marker>(secondMarker));
  EXPECT_TRUE(oldObject == nullptr);

  const Handle<Object> fresh(second);
  EXPECT_EQ(fresh.get(), second);
  EXPECT_EQ(Handle<Marker>(secondMarker)->value, 2);
}

TEST(Handles, EmptyHandlesAndDefaultReferencesNeverResolve) {
  const Handle<Object> empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.get(), nullptr);
  EXPECT_FALSE(AnchorRef{}.alive());
  EXPECT_TRUE(Handle<Object>(nullptr) == empty);
}

TEST(Handles, ScheduledCallsOfADestroyedComponentStayDroppedWhenItsSlotIsReused) {
  World w;
  int calls = 0;
  Object* o = w.createObject("Caller");
  o->addComponent<Marker>(1)->invoke([&] { ++calls; }, 0.05);
  w.engine().destroyImmediate(o);
  // A new component in the same slot must not inherit the old one's pending call.
  w.createObject("Reuser")->addComponent<Marker>(2);
  w.stepSeconds(0.2);
  EXPECT_EQ(calls, 0);
}

TEST(PooledStorage, EverySlotComesBackWhenTheWorldGoes) {
  const std::size_t before = detail::pooledSlotsInUse();
  {
    World w;
    for (int i = 0; i < 3000; ++i) {  // more than one block of each size class
      Object* o = w.createObject("O", nullptr);
      o->addComponent<Marker>(i);
      if (i % 3 == 0) w.destroy(o);
    }
    w.step();
    EXPECT_EQ(w.objectCount(), 2000u);
    EXPECT_GT(detail::pooledSlotsInUse(), before);
  }
  EXPECT_EQ(detail::pooledSlotsInUse(), before);
}

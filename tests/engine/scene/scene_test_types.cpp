/*
 * Registers the scene tests' components with the engine's reflection, so that scene and template
 * data can fill their fields by name and events can call the listed operations. Each describe()
 * ties a text name to a member, and the macros at the end register the types. The names are part
 * of the data format: renaming one here means changing the test data as well.
 */
#include "scene/scene_test_types.h"

#include "vrinko/core/reflect_codec.h"

namespace vrinko {
template <>
struct EnumNames<scenetest::Mood> {
  static constexpr std::pair<scenetest::Mood, const char*> values[] = {{scenetest::Mood::Calm, "Calm"},
                                                                       {scenetest::Mood::Wild, "Wild"}};
};
}  // namespace vrinko

namespace scenetest {

using vrinko::RecordBuilder;
using vrinko::TypeBuilder;

// The log is created on the first call and shared by all callers; the scene fixture clears it so
// that entries from an earlier test don't remain.
std::vector<std::string>& awakeLog() {
  static std::vector<std::string> log;
  return log;
}

void Step::describe(RecordBuilder<Step>& b) { b.field("name", &Step::name).field("beats", &Step::beats).field("gain", &Step::gain); }

void SceneLamp::describe(TypeBuilder<SceneLamp>& b) {
  b.field("lit", &SceneLamp::lit).field("level", &SceneLamp::level);
  b.op("Toggle", &SceneLamp::Toggle).op("SetLevel", &SceneLamp::SetLevel).op("Say", &SceneLamp::Say);
}

void SceneMixer::describe(TypeBuilder<SceneMixer>& b) {
  b.field("mood", &SceneMixer::mood)
      .field("tint", &SceneMixer::tint)
      .field("badge", &SceneMixer::badge)
      .field("steps", &SceneMixer::steps)
      .field("offset", &SceneMixer::offset)
      .field("partner", &SceneMixer::partner)
      .field("lamp", &SceneMixer::lamp)
      .field("jingle", &SceneMixer::jingle)
      .field("spawn", &SceneMixer::spawn);
}

void ScenePushButton::describe(TypeBuilder<ScenePushButton>& b) { b.field("onClick", &ScenePushButton::onClick); }

}  // namespace scenetest

using scenetest::SceneLamp;
using scenetest::SceneMixer;
using scenetest::ScenePushButton;
// These stand at global scope, where the using declarations above make the bare type names
// visible.
VRINKO_COMPONENT(SceneLamp)
VRINKO_COMPONENT(SceneMixer)
VRINKO_COMPONENT(ScenePushButton)

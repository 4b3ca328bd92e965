// Only-me on the shipped stages, pressed in the very frame of a loop boundary and one frame either
// side of it. In that frame the muted performer's last loop has just ended on the output and
// rings on as its tail, while its next loop is still to be started: the mute must take the tail
// down with it as in any other frame. Heard through the real mixer: from the solo on, the stage
// must sound exactly as the soloed performer alone (the master bus holds no state, so equal
// inputs give equal samples). There is a case per kind of performer muted, since each sounds its
// loops its own way; the vector-drawn one on the Zindle stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/animation/animation_test.h"
#include "game/shipped_stage.h"
#include "game/stage/buttons_vocel.h"
#include "game/stage/character.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "game/stage/world_position.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/core/component.h"
#include "vrinko/core/object.h"

namespace vrinko::game::test {
namespace {

using testing::ShippedStage;

struct BoundaryCase {
  const char* name;
  const char* scene;
  const char* soloed;  // the icon of the performer soloed, on the second slot
  const char* muted;   // the icon of the performer the solo mutes, on the third slot
};

const BoundaryCase kCases[] = {
    {"frame_key", "scenes/stage_original.json", "Icon_Orange", "Icon_Yellow"},
    {"state_machine", "scenes/stage_original.json", "Icon_Orange", "Icon_Red"},
    {"vector", "scenes/stage_zindle.json", "Icon_Purple", "Icon_Pink"},
};

// Calls `fn` in the update step of one frame: where a tap's button acts, before that frame's
// routines and clip events start the loops due in it.
class AtFrame : public Component {
 public:
  std::uint64_t frame = 0;
  std::function<void()> fn;
  void update() override {
    if (world().time().frameCount == frame && fn) fn();
  }
};

constexpr double kEnd = 11.0;

struct Session {
  std::vector<float> left;          // the whole output, left channel
  std::uint64_t boundaryFrame = 0;  // the frame in which the muted performer's second loop began
};

// The soloed performer (and the muted one, when `both`) dropped, the loop running to kEnd; when
// `soloAt` is not 0, only-me on the soloed one in that frame.
Session play(const BoundaryCase& c, bool both, std::uint64_t soloAt) {
  Session s;
  ShippedStage stage(std::string("vrinko_solo_boundary_") + c.name);
  EXPECT_EQ(stage.open(c.scene), "");
  auto* engine = stage.world.services().get<AudioEngine>();
  EXPECT_NE(engine, nullptr);
  if (!engine) return s;
  engine->setOutputFilter([&s](float* d, int frames, int channels) {
    for (int i = 0; i < frames; ++i) s.left.push_back(d[i * channels]);
  });
  StageContext& st = StageContext::of(stage.world);
  auto* at = stage.world.createObject("AtFrame")->addComponent<AtFrame>();
  at->frame = soloAt;
  at->fn = [&st] {
    Vocel* soloed = st.vocels.at(2).get();
    st.worldPosition->OnOnlyMeClicked(soloed->MyCanvas.get());
  };

  // The muted performer's loop starts, whichever way it sounds them.
  int loopsBegun = 0;
  bool listening = false;
  const auto listen = [&] {
    if (listening) return;
    Character* m = st.vocels.at(3)->TempCharacter.get();
    if (!m) return;
    listening = true;
    const auto begun = [&] {
      if (++loopsBegun == 2) s.boundaryFrame = stage.world.time().frameCount;
    };
    if (AnimationTest* a = m->object().getComponentInChildren<AnimationTest>())
      a->onLoopStart.add([begun](AnimationTest::Loop) { begun(); });
    else {
      m->onPlay1.add(begun);
      m->onPlay2.add(begun);
    }
  };
  std::string script = std::string("wait 0.5\ndrag **/") + c.soloed + " PositionParent/Holder2/Vocel\n";
  script += both ? std::string("drag **/") + c.muted + " PositionParent/Holder3/Vocel\n" : "wait 0.3\n";
  script += "wait " + std::to_string(kEnd - 1.1) + "\n";
  EXPECT_EQ(stage.run(script, listen), "");
  return s;
}

float maxDifference(const std::vector<float>& a, const std::vector<float>& b, double from, double to) {
  const auto at = [](double t) { return static_cast<std::size_t>(t * 48000); };
  float d = 0;
  for (std::size_t i = at(from); i < std::min({at(to), a.size(), b.size()}); ++i)
    d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

class SoloOnABoundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(SoloOnABoundary, MutesTheOthersTailsWhateverTheFrame) {
  const BoundaryCase& c = GetParam();
  const Session alone = play(c, false, 0);
  const Session found = play(c, true, 0);
  ASSERT_GT(found.boundaryFrame, 0u) << "the muted performer sang its second loop";
  for (int offset : {-1, 0, 1}) {
    SCOPED_TRACE("only-me " + std::to_string(offset) + " frame(s) from the boundary's frame");
    const std::uint64_t frame = found.boundaryFrame + static_cast<std::uint64_t>(static_cast<std::int64_t>(offset));
    const Session soloed = play(c, true, frame);
    const double t = static_cast<double>(frame) / 60.0;
    ASSERT_GT(soloed.left.size(), static_cast<std::size_t>((kEnd - 0.5) * 48000));
    EXPECT_GT(maxDifference(soloed.left, alone.left, t - 1.0, t), 0.01f) << "both were heard before";
    // The solo reaches the output 43 ms after its frame (a frame more, whichever way the frame is counted) and ramps
    // over 10 ms.
    EXPECT_LT(maxDifference(soloed.left, alone.left, t + 0.1, kEnd - 0.5), 1e-6f)
        << "only the soloed performer is heard after";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SoloOnABoundary, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vrinko::game::test

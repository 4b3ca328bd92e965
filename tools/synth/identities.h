#pragma once
// The twenty sound identities and the loops each one plays. A loop renderer writes one loop of
// one identity: its mood (cute or dark) and its variation (1, or 2 which answers 1).
#include <string_view>
#include <vector>

#include "dsp.h"
#include "music.h"
#include "render_buffer.h"

namespace vsynth {

using LoopRenderer = void (*)(RenderBuffer& buf, Mood mood, int variation, Rng& rng);

struct Identity {
  std::string_view name;
  std::string_view role;
  LoopRenderer render;
};

// In the order of the game's sound-identity enumeration.
const std::vector<Identity>& identities();

// Loop renderers, grouped by role in their own files.
void renderOrange(RenderBuffer&, Mood, int, Rng&);
void renderBrown(RenderBuffer&, Mood, int, Rng&);
void renderGrey(RenderBuffer&, Mood, int, Rng&);
void renderTan(RenderBuffer&, Mood, int, Rng&);
void renderPurple(RenderBuffer&, Mood, int, Rng&);
void renderGold(RenderBuffer&, Mood, int, Rng&);
void renderBlue(RenderBuffer&, Mood, int, Rng&);
void renderSkyBlue(RenderBuffer&, Mood, int, Rng&);
void renderGreen(RenderBuffer&, Mood, int, Rng&);
void renderYellow(RenderBuffer&, Mood, int, Rng&);
void renderLime(RenderBuffer&, Mood, int, Rng&);
void renderPink(RenderBuffer&, Mood, int, Rng&);
void renderWhite(RenderBuffer&, Mood, int, Rng&);
void renderRed(RenderBuffer&, Mood, int, Rng&);
void renderGizmet(RenderBuffer&, Mood, int, Rng&);
void renderBarkel(RenderBuffer&, Mood, int, Rng&);
void renderZestor(RenderBuffer&, Mood, int, Rng&);
void renderDaybo(RenderBuffer&, Mood, int, Rng&);
void renderSiver(RenderBuffer&, Mood, int, Rng&);
void renderBlack(RenderBuffer&, Mood, int, Rng&);

}  // namespace vsynth

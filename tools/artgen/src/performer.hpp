// A performer: a rounded body in its identity's colour with big eyes, a singing mouth and the
// sign of its role, drawn on a 256 x 384 canvas with its feet at the bottom edge.
#pragma once

#include <array>
#include <string>

#include "identities.hpp"
#include "svg.hpp"

namespace artgen {

inline constexpr double kPerformerWidth = 256;
inline constexpr double kPerformerHeight = 384;
inline const Color kInk = rgb(0x2b2233);

enum class FrameKey { Idle, MouthOpen, MouthWide, LeanLeft, LeanRight, Blink, Muted };
inline constexpr std::array<FrameKey, 7> kFrameKeys = {FrameKey::Idle,     FrameKey::MouthOpen, FrameKey::MouthWide,
                                                       FrameKey::LeanLeft, FrameKey::LeanRight, FrameKey::Blink,
                                                       FrameKey::Muted};
const char* frameKeyName(FrameKey key);

// How colours are graded for one picture: the look's grade, then greyed out when disabled.
struct Grade {
  Look look = Look::Cute;
  bool disabled = false;
  Color tone(Color c) const;   // identity colours: follow the look
  Color fixed(Color c) const;  // colours that keep their hue in every look (eyes, glow)
  Color ink() const;
};

// The body outline shared by performers and the glowing slot silhouettes.
struct BodyGeometry {
  explicit BodyGeometry(const BodyShape& shape);
  double halfWidthAt(double y) const;
  std::string outline() const;
  double cx = 128, bottom = 362;
  BodyShape s;
  double eyeY() const { return s.top + s.dome * 0.66; }
  double mouthY() const { return eyeY() + 54; }
};

// Draws into the current group of `svg`, in performer canvas coordinates.
void drawPerformer(Svg& svg, const Identity& id, const Grade& grade, FrameKey key);
std::string performerSvg(const Identity& id, Look look, FrameKey key);

}  // namespace artgen

// Pieces of a performer drawn by performer.cpp: the face and the role sign.
#pragma once

#include "performer.hpp"

namespace artgen {

struct FacePose {
  double lookX = 0;  // pupil offset, towards the lean
  double lookY = 0;
};

void drawEyes(Svg& svg, const BodyGeometry& body, const Grade& grade, FrameKey key, const FacePose& pose);
void drawMouth(Svg& svg, const BodyGeometry& body, const Grade& grade, FrameKey key);
void drawCheeks(Svg& svg, const BodyGeometry& body, const Grade& grade);
void drawRoleSign(Svg& svg, const Identity& id, const BodyGeometry& body, const Grade& grade);
void drawSleepMarks(Svg& svg, const BodyGeometry& body, const Grade& grade);

// A star polygon path, used by the melody sign and by props.
std::string starPath(double cx, double cy, double outer, double inner, int points, double rotationDeg);

}  // namespace artgen

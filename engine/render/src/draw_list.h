#pragma once
// One frame's drawing as a list: the renderer collects it first and draws it afterwards, so that
// a frame equal to the one on screen is not drawn again, and so that the list can be drawn in
// bands of the frame on several threads.
#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "picture.h"
#include "vrinko/core/math.h"

namespace vrinko::render {

struct DrawCommand {
  enum class Kind { Clip, Picture, Triangles };
  Kind kind = Kind::Picture;
  std::shared_ptr<Picture> picture;  // Picture, Triangles (may be empty for Triangles)
  SDL_Rect src{};                    // Picture: the part drawn
  SDL_FRect dst{};                   // Picture: where, in screen pixels
  double angle = 0;                  // degrees clockwise about dst's centre
  int flip = SDL_FLIP_NONE;
  Color tint = Color::white();
  std::optional<SDL_Rect> clip;      // Clip
  std::vector<SDL_Vertex> vertices;  // Triangles

  bool operator==(const DrawCommand& o) const;
};

struct DrawList {
  Vec2i size;
  Color clear;
  std::vector<DrawCommand> commands;

  bool operator==(const DrawList& o) const { return size == o.size && clear == o.clear && commands == o.commands; }
  void reset(Vec2i frameSize, Color clearColour) {
    size = frameSize;
    clear = clearColour;
    commands.clear();
  }
};

}  // namespace vrinko::render

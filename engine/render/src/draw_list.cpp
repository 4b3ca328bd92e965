/*
 * Decides whether two recorded commands are the same, which DrawList's equality relies on for each
 * pair in its command lists. Floats are compared exactly, so the smallest move counts as a change.
 */
#include "draw_list.h"

namespace vrinko::render {

namespace {
bool same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool same(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool same(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
         a.tex_coord.y == b.tex_coord.y && a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
         a.color.a == b.color.a;
}
}  // namespace

bool DrawCommand::operator==(const DrawCommand& o) const {
  // Pictures match by pointer: two Picture objects holding identical pixels still count as
  // different.
  if (kind != o.kind || picture != o.picture) return false;
  switch (kind) {
    // Two absent clips are equal. Testing has_value first means both are set before either is
    // dereferenced.
    case Kind::Clip: return clip.has_value() == o.clip.has_value() && (!clip || same(*clip, *o.clip));
    case Kind::Picture:
      return same(src, o.src) && same(dst, o.dst) && angle == o.angle && flip == o.flip && tint == o.tint;
    case Kind::Triangles:
      // Unequal lengths must leave here, or the loop could index past the end of o.vertices.
      if (vertices.size() != o.vertices.size()) return false;
      for (std::size_t i = 0; i < vertices.size(); ++i)
        if (!same(vertices[i], o.vertices[i])) return false;
      return true;
  }
  return false;
}

}  // namespace vrinko::render

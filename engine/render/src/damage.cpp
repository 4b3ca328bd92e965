#include "damage.h"

#include <algorithm>
#include <cmath>

namespace vrinko::render {

namespace {
constexpr std::size_t kMaxBoxes = 24;

PixelBox around(float x0, float y0, float x1, float y1) {
  const int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
  const int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
  return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

long area(const PixelBox& b) { return static_cast<long>(b.w) * b.h; }

// Merges boxes that overlap, or whose union wastes little, until few are left.
void merge(std::vector<PixelBox>& boxes) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < boxes.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const PixelBox u = unite(boxes[i], boxes[j]);
        const bool overlap = !intersect(boxes[i], boxes[j]).empty();
        if (overlap || area(u) <= (area(boxes[i]) + area(boxes[j])) * 5 / 4 || boxes.size() > kMaxBoxes) {
          boxes[i] = u;
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
}

bool sameClip(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}
}  // namespace

std::vector<PixelBox> commandBoxes(const DrawList& list) {
  std::vector<PixelBox> out;
  out.reserve(list.commands.size());
  const PixelBox screen{0, 0, list.size.x, list.size.y};
  PixelBox clip = screen;
  for (const DrawCommand& c : list.commands) {
    PixelBox box{0, 0, 0, 0};
    if (c.kind == DrawCommand::Kind::Clip) {
      clip = c.clip ? intersect(PixelBox{c.clip->x, c.clip->y, c.clip->w, c.clip->h}, screen) : screen;
    } else if (c.kind == DrawCommand::Kind::Picture) {
      const SDL_FRect& d = c.dst;
      if (c.angle == 0) {
        box = around(d.x, d.y, d.x + d.w, d.y + d.h);
      } else {
        const float cx = d.x + d.w / 2, cy = d.y + d.h / 2, r = std::sqrt(d.w * d.w + d.h * d.h) / 2;
        box = around(cx - r, cy - r, cx + r, cy + r);
      }
    } else if (!c.vertices.empty()) {
      float x0 = c.vertices[0].position.x, x1 = x0, y0 = c.vertices[0].position.y, y1 = y0;
      for (const SDL_Vertex& v : c.vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
      }
      box = around(x0, y0, x1, y1);
    }
    if (c.kind != DrawCommand::Kind::Clip) box = intersect(box, clip);
    out.push_back(box);
  }
  return out;
}

std::vector<PixelBox> damage(const DrawList& before, const std::vector<PixelBox>& beforeBoxes, const DrawList& after,
                             const std::vector<PixelBox>& afterBoxes) {
  std::vector<PixelBox> out;
  auto add = [&out](const PixelBox& b) {
    if (!b.empty()) out.push_back(b);
  };
  std::optional<SDL_Rect> clipBefore, clipAfter;
  const std::size_t n = std::max(before.commands.size(), after.commands.size());
  for (std::size_t i = 0; i < n; ++i) {
    const DrawCommand* a = i < before.commands.size() ? &before.commands[i] : nullptr;
    const DrawCommand* b = i < after.commands.size() ? &after.commands[i] : nullptr;
    if (a && a->kind == DrawCommand::Kind::Clip) clipBefore = a->clip;
    if (b && b->kind == DrawCommand::Kind::Clip) clipAfter = b->clip;
    // A clip command draws nothing; what it changes shows in the commands after it.
    const bool same = a && b && *a == *b && sameClip(clipBefore, clipAfter);
    if (same) continue;
    if (a) add(beforeBoxes[i]);
    if (b) add(afterBoxes[i]);
  }
  merge(out);
  return out;
}

}  // namespace vrinko::render

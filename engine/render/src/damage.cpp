#include "damage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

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

namespace {
// The clip in effect at each command of a list.
std::vector<std::optional<SDL_Rect>> clipsOf(const DrawList& list) {
  std::vector<std::optional<SDL_Rect>> out;
  out.reserve(list.commands.size());
  std::optional<SDL_Rect> clip;
  for (const DrawCommand& c : list.commands) {
    if (c.kind == DrawCommand::Kind::Clip) clip = c.clip;
    out.push_back(clip);
  }
  return out;
}

// Past this many pairs of differing commands the two middles are not aligned (drawn again whole).
constexpr std::size_t kMostAlignedPairs = std::size_t{1} << 18;
}  // namespace

std::vector<PixelBox> damage(const DrawList& before, const std::vector<PixelBox>& beforeBoxes, const DrawList& after,
                             const std::vector<PixelBox>& afterBoxes) {
  std::vector<PixelBox> out;
  auto add = [&out](const PixelBox& b) {
    if (!b.empty()) out.push_back(b);
  };
  // Only drawing commands count; a clip command draws nothing, and what it changes shows in the
  // clip in effect at the commands after it.
  const std::vector<std::optional<SDL_Rect>> clipsBefore = clipsOf(before), clipsAfter = clipsOf(after);
  std::vector<std::size_t> a, b;
  for (std::size_t i = 0; i < before.commands.size(); ++i)
    if (before.commands[i].kind != DrawCommand::Kind::Clip) a.push_back(i);
  for (std::size_t i = 0; i < after.commands.size(); ++i)
    if (after.commands[i].kind != DrawCommand::Kind::Clip) b.push_back(i);
  auto same = [&](std::size_t i, std::size_t j) {
    return before.commands[a[i]] == after.commands[b[j]] && sameClip(clipsBefore[a[i]], clipsAfter[b[j]]);
  };
  // Equal at the start and at the end ...
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && same(head, head)) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && same(a.size() - 1 - tail, b.size() - 1 - tail)) ++tail;
  const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;
  if (n == 0 || m == 0 || n * m > kMostAlignedPairs) {
    // ... and in between command by command (what moved or changed is drawn again where it was
    // and where it is).
    for (std::size_t k = 0; k < std::max(n, m); ++k) {
      const bool inA = k < n, inB = k < m;
      if (inA && inB && same(head + k, head + k)) continue;
      if (inA) add(beforeBoxes[a[head + k]]);
      if (inB) add(afterBoxes[b[head + k]]);
    }
  } else {
    // A command put in or taken out (a performer coming on stage) shifts all that follow it: the
    // two middles are aligned on their longest common subsequence of commands, so only what is
    // not in both is drawn again (a command that moved is in neither: drawn where it was and
    // where it is). A pixel that only commands in both cover, in the same order, is the same in
    // both frames.
    std::vector<std::uint16_t> common((n + 1) * (m + 1), 0);  // of the middles' ends from (i, j)
    auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& { return common[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;)
      for (std::size_t j = m; j-- > 0;)
        at(i, j) = same(head + i, head + j) ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                                            : std::max(at(i + 1, j), at(i, j + 1));
    std::size_t i = 0, j = 0;
    while (i < n && j < m) {
      if (same(head + i, head + j) && at(i, j) == at(i + 1, j + 1) + 1) {
        ++i;
        ++j;
      } else if (at(i + 1, j) >= at(i, j + 1)) {
        add(beforeBoxes[a[head + i++]]);
      } else {
        add(afterBoxes[b[head + j++]]);
      }
    }
    for (; i < n; ++i) add(beforeBoxes[a[head + i]]);
    for (; j < m; ++j) add(afterBoxes[b[head + j]]);
  }
  merge(out);
  return out;
}

}  // namespace vrinko::render

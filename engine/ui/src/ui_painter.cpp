/*
 * Paints a canvas tree depth first, parents before children, so that children lie on top. Alpha
 * and clip travel down by value as a State, and cur_ holds the one that applies to the graphic
 * being painted, where paintImage, paintText and applyClip read it. Local points go through the
 * transform and are then flipped with screenH_, so the entry points set that height first.
 * Painting a text also records where it ended, which the input field's caret uses later in the
 * walk.
 */
#include "ui_painter.h"

#include <algorithm>
#include <cmath>

#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/render/renderer.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/input_field.h"
#include "vrinko/ui/layout.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko {

namespace {
// The overlap of two clip rectangles (an empty one when they do not meet).
std::optional<PixelRect> intersect(const std::optional<PixelRect>& a, const PixelRect& b) {
  // A missing clip means no limit, while a clip of size zero means nothing is visible; the two
  // must stay distinct.
  if (!a) return b;
  if (a->w <= 0 || a->h <= 0 || b.w <= 0 || b.h <= 0) return PixelRect{0, 0, 0, 0};
  // Example: {0, 0, 100, 50} and {80, 20, 100, 100} meet from (80, 20) to (100, 50), giving {80,
  // 20, 20, 30}.
  const int x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  const int x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return PixelRect{0, 0, 0, 0};
  return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

// Relies on the anchors being numbered left to right, then upper to lower: value 5 gives column 2
// and row 1, the middle right.
int columnOf(TextAnchor a) { return static_cast<int>(a) % 3; }
int rowOf(TextAnchor a) { return static_cast<int>(a) / 3; }
}  // namespace

// Sends a clip to the context when it differs from the last one sent. clipSet_ false means the
// context's clip is unknown, so the first call after a reset goes through even when no clip is
// wanted.
void UiPainter::applyClip(bool maskable) {
  const std::optional<PixelRect> want = maskable ? cur_.clip : std::nullopt;
  const bool same = clipSet_ && want.has_value() == appliedClip_.has_value() &&
                    (!want || (want->x == appliedClip_->x && want->y == appliedClip_->y && want->w == appliedClip_->w &&
                               want->h == appliedClip_->h));
  if (same) return;
  draw_.setClip(want);
  appliedClip_ = want;
  clipSet_ = true;
}

void UiPainter::paintCanvas(Canvas& canvas) {
  screenH_ = static_cast<float>(draw_.screenSize().y);
  cur_ = {};
  paintObject(canvas.object(), State{});
  // Leaves the context unclipped for whatever is drawn next, and forgets the cached clip to match.
  draw_.setClip(std::nullopt);
  appliedClip_.reset();
  clipSet_ = false;
}

void UiPainter::paintHidden(Object& root) {
  screenH_ = static_cast<float>(draw_.screenSize().y);
  // The groups above it fade it as they will when it is shown.
  State st;
  if (const Object* parent = root.parent()) st.alpha = groupStateOf(*parent).alpha;
  cur_ = st;
  // Skips paintObject and with it the root's active test; children still pass through that test.
  // Masks above the root are not applied, as the state starts without a clip.
  paintContents(root, st);
  draw_.setClip(std::nullopt);
  appliedClip_.reset();
  clipSet_ = false;
}

void UiPainter::paintObject(Object& obj, State st) {
  if (!obj.activeSelf()) return;
  paintContents(obj, st);
}

void UiPainter::paintContents(Object& obj, State st) {
  for (CanvasGroup* g : obj.getComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    // Groups multiply: 0.5 inside 0.5 gives 0.25. A group that ignores its parents restarts from
    // its own alpha, which also drops groups listed before it on the same object.
    st.alpha = g->ignoreParentGroups ? g->alpha : st.alpha * g->alpha;
  }
  // The object's own graphics use st and its children use inner, so a mask clips what is below it
  // but not its own picture.
  State inner = st;
  Mask* mask = obj.getComponent<Mask>();
  if (mask && mask->enabled()) {
    if (auto* rt = obj.getComponent<RectTransform>()) {
      // worldRect() is aligned to the screen axes, so a rotated mask clips to its bounding box.
      const Rect r = rt->worldRect();
      const PixelRect px{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                        static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
      inner.clip = intersect(st.clip, px);
    }
  } else {
    // A disabled mask must not hide its graphic through showMaskGraphic either.
    mask = nullptr;
  }
  // Children are still walked at alpha 0, because a group below may ignore its parents and be
  // visible again.
  if (st.alpha > 0.0f) {
    for (Graphic* g : obj.getComponents<Graphic>()) {
      if (!g->enabled()) continue;
      if (mask && !mask->showMaskGraphic) continue;
      cur_ = st;
      g->paint(*this);
    }
  }
  for (Object* child : obj.children()) paintObject(*child, inner);
  // The caret goes over the field's text.
  if (auto* field = obj.getComponent<InputField>(); field && field->enabled() && field->caretVisible() && st.alpha > 0) {
    if (Text* t = field->textComponent.get(); t && t->object().activeInHierarchy()) {
      // The end position and line height come from the text's latest paintText, which is why the
      // caret is drawn after the children.
      const float h = t->drawnLineHeightLocal;
      // The children have overwritten cur_, so the state has to be set again before the clip is
      // applied.
      cur_ = inner;
      applyClip(true);
      Color c = field->caretColor;
      // drawQuad does not apply group alpha, so it is multiplied in here. The caret is 6% of the
      // line height wide and at least 2 units: a height of 50 gives 3.
      c.a *= st.alpha;
      drawQuad(t->transform(), Rect{t->drawnEndLocal.x, t->drawnEndLocal.y, std::max(2.0f, h * 0.06f), h}, draw_.white(), c);
    }
  }
}

void UiPainter::drawQuad(const Transform& t, Rect local, const TexturePart& part, Color color, bool flipX,
                         bool flipY) {
  // The context receives a positive size, so a negative scale is turned into a flip; combined with
  // a requested flip on the same axis, the two cancel out. The rotation changes sign because
  // screen y runs downwards.
  const Vec3 ls = t.lossyScale();
  const Vec3 centre = t.transformPoint({local.x + local.width / 2, local.y + local.height / 2, 0});
  const float w = std::abs(local.width * ls.x), h = std::abs(local.height * ls.y);
  const float cx = centre.x, cy = screenH_ - centre.y;
  draw_.drawTexture(part, Rect{cx - w / 2, cy - h / 2, w, h}, -t.rotationZ(), flipX != (ls.x < 0), flipY != (ls.y < 0),
                    color);
}

void UiPainter::paintImage(Image& img) {
  RectTransform* rt = img.rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  Color c = img.color * img.tint;
  c.a *= cur_.alpha;
  if (c.a <= 0.002f) return;
  applyClip(img.maskable);
  const Transform& t = img.transform();
  const Vec3 ls = t.lossyScale();

  // An image without a sprite, or with a solid one, is the white part tinted by the colour.
  TexturePart part = draw_.white();
  // Refers into part, so it still names the right rectangle after part is replaced by the sprite,
  // and the fill code below edits part through it.
  PixelRect& src = part.src;
  if (img.sprite) {
    const Sprite& s = *img.sprite;
    r = img.spriteRect(s);
    if (s.source == Sprite::Source::Solid) {
      c = c * s.solidColor;
    } else {
      // Asks for the sprite at its drawn size, local size times scale.
      part = draw_.sprite(s, {r.width * std::abs(ls.x), r.height * std::abs(ls.y)});
      if (!part) return;
    }
  }

  if (img.type == ImageType::Filled) {
    const float a = clamp01(img.fillAmount);
    if (a <= 0) return;
    if (img.fillMethod == FillMethod::Radial360) {
      // A full turn falls through to the ordinary drawing below.
      if (a < 1) { paintRadial(img, t, r, part, c); return; }
    } else if (img.fillMethod == FillMethod::Horizontal) {
      // Cuts the rectangle and the texture by the same share, so the picture is cropped and not
      // squeezed. With 64 texels and a fill of 0.25, 16 remain; from the End side the source
      // starts 48 further right. At least one texel is kept.
      const int sw = std::max(1, static_cast<int>(std::lround(src.w * a)));
      if (img.fillOrigin == FillOrigin::End) { r.x += r.width * (1 - a); src.x += src.w - sw; }
      r.width *= a;
      src.w = sw;
    } else {
      const int sh = std::max(1, static_cast<int>(std::lround(src.h * a)));
      // Texture rows run downwards and local y upwards: keeping the bottom skips the first rows
      // and leaves r.y alone, while keeping the top raises r.y and leaves src.y alone.
      if (img.fillOrigin == FillOrigin::Start) src.y += src.h - sh;  // from the bottom
      else r.y += r.height * (1 - a);
      r.height *= a;
      src.h = sh;
    }
  }

  // Comes after the fill, so the gradient spans the part that is left and not the whole image.
  if (auto* g = img.object().getComponent<UIGradient>(); g && g->enabled()) {
    paintGradient(t, r, part, c, g->color1, g->color2, g->angle);
    return;
  }
  drawQuad(t, r, part, c);
}

void UiPainter::paintGradient(const Transform& t, Rect r, const TexturePart& part, Color c, Color top,
                              Color bottom, float angle) {
  const Vec2i size = draw_.textureSize(part);
  const int tw = size.x, th = size.y;
  const PixelRect& src = part.src;
  const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  // Same order as the corners: bottom left, top left, top right, bottom right, with v 0 at the
  // top.
  const Vec2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  // Direction from the bottom colour to the top colour, turned by the angle.
  const Vec2 dir = rotate({0, 1}, angle);
  const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  // Half the rectangle's length along the direction, which makes the outermost corners reach
  // exactly 0 and 1. At angle 0 and height 100 it is 50: the bottom corners get 0.5 - 50 / 100 = 0
  // and the top ones 1.
  const float extent = std::abs(dir.x) * r.width / 2 + std::abs(dir.y) * r.height / 2;
  DrawVertex v[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 d = corners[i] - centre;
    const float k = extent > 0 ? clamp01(0.5f + (d.x * dir.x + d.y * dir.y) / (2 * extent)) : 0.5f;
    const Color g{lerp(bottom.r, top.r, k), lerp(bottom.g, top.g, k), lerp(bottom.b, top.b, k), lerp(bottom.a, top.a, k)};
    const Vec3 w = t.transformPoint({corners[i].x, corners[i].y, 0});
    v[i].position = {w.x, screenH_ - w.y};
    v[i].color = c * g;
    v[i].uv = {(src.x + uv[i].x * src.w) / static_cast<float>(tw), (src.y + uv[i].y * src.h) / static_cast<float>(th)};
  }
  draw_.drawTriangles(part, {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// Draws a partial turn as a fan of triangles around the centre, starting straight up.
void UiPainter::paintRadial(const Image& img, const Transform& t, Rect r, const TexturePart& part, Color c) {
  const Vec2i size = draw_.textureSize(part);
  const int tw = size.x, th = size.y;
  const PixelRect& src = part.src;
  const float a = clamp01(img.fillAmount);
  const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  const float hw = r.width / 2, hh = r.height / 2;
  // Takes the texture position from the point's place in the rectangle, so the picture stays still
  // while the fill grows.
  auto vertexAt = [&](Vec2 local) {
    const Vec3 w = t.transformPoint({local.x, local.y, 0});
    const float u = (local.x - r.x) / r.width, vv = 1 - (local.y - r.y) / r.height;
    return DrawVertex{{w.x, screenH_ - w.y}, c,
                      {(src.x + u * src.w) / static_cast<float>(tw), (src.y + vv * src.h) / static_cast<float>(th)}};
  };
  // The point on the rectangle's edge in a direction (0 = straight up, growing clockwise).
  auto edgePoint = [&](float turn) {
    const float ang = turn * 2.0f * 3.14159265f;
    const float dx = std::sin(ang) * (img.fillClockwise ? 1.0f : -1.0f), dy = std::cos(ang);
    // The nearer edge limits the ray. With half sizes 50 and 20 at an eighth of a turn, the side
    // is 70.7 away and the top 28.3, so the point is (20, 20) from the centre. The large fallback
    // keeps a ray parallel to an edge from dividing by zero.
    const float k = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
    return Vec2{centre.x + dx * k, centre.y + dy * k};
  };
  // 64 steps make a full turn, so a quarter takes 16; small fills still get 2.
  const int steps = std::max(2, static_cast<int>(std::ceil(64 * a)));
  std::vector<DrawVertex> verts;
  verts.reserve(static_cast<std::size_t>(steps) * 3);
  const DrawVertex mid = vertexAt(centre);
  for (int i = 0; i < steps; ++i) {
    verts.push_back(mid);
    verts.push_back(vertexAt(edgePoint(a * static_cast<float>(i) / steps)));
    verts.push_back(vertexAt(edgePoint(a * static_cast<float>(i + 1) / steps)));
  }
  draw_.drawTriangles(part, verts);
}

TextStyle UiPainter::styleOf(const Text& text, float pixelsPerUnit, Color color) {
  TextStyle s;
  s.font = text.font;
  // Text is laid out in screen pixels: size 20 at scale 1.5 becomes 30. The wrap width below uses
  // the same scale, so lines break where the rectangle ends.
  s.pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * pixelsPerUnit)));
  s.bold = text.bold;
  s.color = color;
  s.richText = text.richText;
  s.lineSpacing = text.lineSpacing;
  s.align = columnOf(text.alignment);
  if (text.wrap)
    if (auto* rt = text.rectTransform())
      s.wrapWidth = std::max(1, static_cast<int>(std::lround(rt->rect().width * pixelsPerUnit)));
  return s;
}

void UiPainter::paintText(Text& text) {
  RectTransform* rt = text.rectTransform();
  if (!rt || text.text.empty()) {
    if (rt) {
      const Rect r = rt->rect();
      // Empty text has no layout to measure, so the caret gets an estimated line centred on the
      // rectangle's middle: font size 20 gives a height of 24, starting 12 below it.
      text.drawnEndLocal = {r.x, r.y + r.height / 2 - text.fontSize * 0.6f};
      text.drawnLineHeightLocal = text.fontSize * 1.2f;
      if (columnOf(text.alignment) == 1) text.drawnEndLocal.x = r.x + r.width / 2;
    }
    return;
  }
  Color c = text.color * text.tint;
  c.a *= cur_.alpha;
  const Transform& t = text.transform();
  // Pixels per local unit, from the vertical scale. The lower bound keeps the divisions below
  // finite when the text is scaled to nothing.
  const float ppu = std::max(1e-4f, std::abs(t.lossyScale().y));
  const TextPicture tt = draw_.text(text.text, styleOf(text, ppu, c));
  const Rect r = rt->rect();
  const float bw = tt.width / ppu, bh = tt.height / ppu;
  const int col = columnOf(text.alignment), row = rowOf(text.alignment);
  const float x = col == 0 ? r.x : (col == 1 ? r.x + (r.width - bw) / 2 : r.x + r.width - bw);
  const float y = row == 0 ? r.y + r.height - bh : (row == 1 ? r.y + (r.height - bh) / 2 : r.y);
  text.drawnLineHeightLocal = tt.lineHeight / ppu;
  // y + bh is the top of the picture and endY counts down from it, so this is the lower end of the
  // last line, in local units.
  text.drawnEndLocal = {x + tt.endX / ppu, y + bh - (tt.endY + tt.lineHeight) / ppu};
  // Tested after the layout, so the caret position is recorded even for a text too faint to draw.
  if (!tt.picture || c.a <= 0.002f) return;
  applyClip(text.maskable);
  drawQuad(t, Rect{x, y, bw, bh}, tt.picture, Color{1, 1, 1, c.a});
}

Vec2 UiPainter::measure(Text& text) {
  World* w = World::current();
  Renderer* r = w ? w->services().get<Renderer>() : nullptr;
  const float ppu = std::max(1e-4f, std::abs(text.transform().lossyScale().y));
  // Without a renderer the size is an estimate for a single line: a length of 10 at font size 20
  // gives 110 by 24.
  if (!r) return {0.55f * text.fontSize * static_cast<float>(text.text.size()), 1.2f * text.fontSize};
  const Vec2i px = r->measureText(text.text, styleOf(text, ppu, text.color));
  return {px.x / ppu, px.y / ppu};
}

}  // namespace vrinko

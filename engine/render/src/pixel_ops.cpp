#include "pixel_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The loops below are plain loops over 32-bit pixels, in fixed blocks where a block can be
// skipped or copied whole, so that the compiler turns them into vector code (the file is built
// with -O3: see engine/CMakeLists.txt); the blend of a block is written out for SSE2.
namespace vrinko::render {

namespace {
constexpr int kBlock = 8;  // pixels

// (v * k) / 255, rounded, for v, k in 0..255.
std::uint32_t mulDiv255(std::uint32_t v, std::uint32_t k) {
  const std::uint32_t t = v * k + 128;
  return (t + (t >> 8)) >> 8;
}

// Premultiplied "over": d = s + d * (255 - sa) / 255 (rounded), two channels per multiply.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t ia = 255 - (s >> 24);
  std::uint32_t rb = (d & 0x00FF00FFu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return s + rb + ag;
}

// A premultiplied pixel scaled by per-channel factors (0..256).
inline std::uint32_t tinted(std::uint32_t p, const std::uint32_t* k) {
  const std::uint32_t b = ((p & 0xFFu) * k[0]) >> 8, g = (((p >> 8) & 0xFFu) * k[1]) >> 8;
  const std::uint32_t r = (((p >> 16) & 0xFFu) * k[2]) >> 8, a = ((p >> 24) * k[3]) >> 8;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

#if defined(__SSE2__)
// "over" on four pixels in 16-bit lanes: the same arithmetic as over() channel by channel
// (d * ia + 128 and its rounding stay below 65536), so the result is the same to the bit for
// premultiplied pixels; compilers do not find this form from the 32-bit one. iaLo and iaHi are
// 255 - alpha of pixels 0-1 and 2-3, spread over their channels' lanes.
inline __m128i overFour(__m128i sp, __m128i dp, __m128i iaLo, __m128i iaHi) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  auto scaled = [&](__m128i channels, __m128i weights) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, weights), half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  const __m128i lo = scaled(_mm_unpacklo_epi8(dp, zero), iaLo);
  const __m128i hi = scaled(_mm_unpackhi_epi8(dp, zero), iaHi);
  return _mm_add_epi8(sp, _mm_packus_epi16(lo, hi));
}
#endif

// "over" on a block of pixels, four at a time with SSE2.
inline void overBlock(std::uint32_t* d, const std::uint32_t* s) {
#if defined(__SSE2__)
  const __m128i full = _mm_set1_epi32(255);
  for (int j = 0; j < kBlock; j += 4) {
    const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + j));
    // 255 - alpha of each pixel, then spread over its four channels' lanes.
    __m128i ia = _mm_sub_epi32(full, _mm_srli_epi32(sp, 24));
    ia = _mm_shufflehi_epi16(_mm_shufflelo_epi16(ia, _MM_SHUFFLE(2, 2, 0, 0)), _MM_SHUFFLE(2, 2, 0, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j),
                     overFour(sp, dp, _mm_unpacklo_epi32(ia, ia), _mm_unpackhi_epi32(ia, ia)));
  }
#else
  for (int j = 0; j < kBlock; ++j) d[j] = over(s[j], d[j]);
#endif
}

void blendRow(std::uint32_t* d, const std::uint32_t* s, int n, bool tint, const std::uint32_t* k) {
  int i = 0;
  std::uint32_t tmp[kBlock];
  for (; i + kBlock <= n; i += kBlock) {
    const std::uint32_t* src = s + i;
    if (tint) {
      for (int j = 0; j < kBlock; ++j) tmp[j] = tinted(src[j], k);
      src = tmp;
    }
    std::uint32_t any = 0, all = 0xFFFFFFFFu;
    for (int j = 0; j < kBlock; ++j) {
      any |= src[j];
      all &= src[j];
    }
    if (any == 0) continue;  // fully transparent: nothing to draw
    if ((all >> 24) == 0xFF) {
      std::memcpy(d + i, src, sizeof(std::uint32_t) * kBlock);  // fully opaque: a copy
      continue;
    }
    overBlock(d + i, src);
  }
  for (; i < n; ++i) {
    const std::uint32_t p = tint ? tinted(s[i], k) : s[i];
    if (p != 0) d[i] = over(p, d[i]);
  }
}

void fillRow(std::uint32_t* d, int n, std::uint32_t colour) {
  if ((colour >> 24) == 255) {
    std::fill_n(d, n, colour);
    return;
  }
  if (colour == 0) return;
  int i = 0;
#if defined(__SSE2__)
  // A full-screen dim is two million of these a frame: four at a time.
  const __m128i sp = _mm_set1_epi32(static_cast<int>(colour));
  const __m128i ia = _mm_set1_epi16(static_cast<short>(255 - (colour >> 24)));
  for (; i + 4 <= n; i += 4) {
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), overFour(sp, dp, ia, ia));
  }
#endif
  for (; i < n; ++i) d[i] = over(colour, d[i]);
}
}  // namespace

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

std::uint32_t premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return (static_cast<std::uint32_t>(a) << 24) | (mulDiv255(r, a) << 16) | (mulDiv255(g, a) << 8) | mulDiv255(b, a);
}

void fillBlend(const PixelTarget& target, PixelBox box, const PixelBox& clip, std::uint32_t colour) {
  box = intersect(intersect(box, clip), {0, 0, target.width, target.height});
  if (box.empty()) return;
  for (int y = box.y; y < box.y + box.h; ++y)
    fillRow(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + box.x, box.w, colour);
}

namespace {
// Per-channel factors in the bytes' order (B, G, R, A): colour times alpha modulation for the
// colour channels (the pictures are premultiplied), alpha modulation for alpha.
void tintFactors(Tint tint, std::uint32_t* k) {
  auto factor = [](unsigned c, unsigned a) { return (c * a * 256 + 32512) / 65025; };
  k[0] = factor(tint.b, tint.a);
  k[1] = factor(tint.g, tint.a);
  k[2] = factor(tint.r, tint.a);
  k[3] = factor(255, tint.a);
}
}  // namespace

std::uint32_t tintPixel(std::uint32_t p, Tint tint) {
  if (tint.none()) return p;
  std::uint32_t k[4];
  tintFactors(tint, k);
  return tinted(p, k);
}

void copyBlend(const PixelTarget& target, int x, int y, const PixelSource& picture, PixelBox src, const PixelBox& clip,
               Tint tint) {
  src = intersect(src, {0, 0, picture.width, picture.height});
  if (src.empty() || tint.a == 0) return;
  const PixelBox placed{x, y, src.w, src.h};
  const PixelBox box = intersect(intersect(placed, clip), {0, 0, target.width, target.height});
  if (box.empty()) return;
  std::uint32_t k[4];
  tintFactors(tint, k);
  const bool tinted = !tint.none();
  const int sx = src.x + (box.x - x), sy = src.y + (box.y - y);
  for (int row = 0; row < box.h; ++row) {
    std::uint32_t* d = target.pixels + static_cast<std::ptrdiff_t>(box.y + row) * target.pitch + box.x;
    const std::uint32_t* s = picture.pixels + static_cast<std::ptrdiff_t>(sy + row) * picture.pitch + sx;
    if (picture.opaque && !tinted) std::memcpy(d, s, sizeof(std::uint32_t) * static_cast<std::size_t>(box.w));
    else blendRow(d, s, box.w, tinted, k);
  }
}

namespace {
// Bilinear weights are 8-bit fractions (0..256) of the step from one pixel to the next.
constexpr int kWeightBits = 8;
constexpr std::uint32_t kWeightOne = 1u << kWeightBits;

// a + (b - a) * w / 256 on every byte, rounded, with one weight for the whole run. Byte by byte
// in 16-bit arithmetic (255 * 256 + 128 fits), which vectorises with SSE2's 16-bit multiplies.
void lerpBytes(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int n, std::uint32_t w) {
  const auto wb = static_cast<std::uint16_t>(w), wa = static_cast<std::uint16_t>(kWeightOne - w);
  for (int i = 0; i < n; ++i)
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * wa + b[i] * wb + 128) >> kWeightBits);
}

// The same with a weight for every byte (`wb`, and 256 - wb in `wa`).
void lerpBytes(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int n, const std::uint16_t* wa,
               const std::uint16_t* wb) {
  for (int i = 0; i < n; ++i)
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * wa[i] + b[i] * wb[i] + 128) >> kWeightBits);
}

std::uint8_t* bytes(std::uint32_t* p) { return reinterpret_cast<std::uint8_t*>(p); }
const std::uint8_t* bytes(const std::uint32_t* p) { return reinterpret_cast<const std::uint8_t*>(p); }

// Where the centre of each of `n` target pixels, from `first` on, falls in a source span of
// `length` pixels stretched over [start, start + extent): the pixel before it and the weight of
// the one after (clamped at both ends, so the edge pixels are repeated outward).
void samplePositions(int first, int n, float start, float extent, int length, int* index, std::uint32_t* weight) {
  const double step = length / static_cast<double>(extent);
  for (int i = 0; i < n; ++i) {
    const double u = (first + i + 0.5 - start) * step - 0.5;
    if (u <= 0) {
      index[i] = 0;
      weight[i] = 0;
    } else if (u >= length - 1) {
      // The last pixel with all the weight, from the one before it where there is one.
      index[i] = std::max(0, length - 2);
      weight[i] = length > 1 ? kWeightOne : 0;
    } else {
      const double whole = std::floor(u);
      index[i] = static_cast<int>(whole);
      weight[i] = static_cast<std::uint32_t>(std::lround((u - whole) * kWeightOne));
    }
  }
}
}  // namespace

PixelBox coveredPixels(const AreaF& dst) {
  // A pixel's centre x + 0.5 lies in [dst.x, dst.x + dst.w).
  auto first = [](double edge) { return static_cast<int>(std::ceil(edge - 0.5)); };
  const int x0 = first(dst.x), y0 = first(dst.y);
  const int x1 = first(static_cast<double>(dst.x) + dst.w), y1 = first(static_cast<double>(dst.y) + dst.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void scaleBlend(const PixelTarget& target, const AreaF& dst, const PixelSource& picture, PixelBox src,
                const PixelBox& clip, Tint tint) {
  src = intersect(src, {0, 0, picture.width, picture.height});
  if (src.empty() || tint.a == 0 || !(dst.w > 0) || !(dst.h > 0)) return;
  const PixelBox box = intersect(intersect(coveredPixels(dst), clip), {0, 0, target.width, target.height});
  if (box.empty()) return;
  std::uint32_t k[4];
  tintFactors(tint, k);
  const bool tinted = !tint.none();
  const auto n = static_cast<std::size_t>(box.w);

  // Columns: where each target column samples, as offsets into the span of source columns the
  // box reads, and the weights of the pixel after, once per byte.
  std::vector<int> column(n);
  std::vector<std::uint32_t> weight(n);
  samplePositions(box.x, box.w, dst.x, dst.w, src.w, column.data(), weight.data());
  std::vector<std::uint16_t> after(4 * n), before(4 * n);
  for (std::size_t i = 0; i < 4 * n; ++i) {
    after[i] = static_cast<std::uint16_t>(weight[i / 4]);
    before[i] = static_cast<std::uint16_t>(kWeightOne - weight[i / 4]);
  }
  const int span0 = column.front();
  const int spanLength = std::min(src.w - 1, column.back() + 1) - span0 + 1;
  for (int& c : column) c -= span0;
  // One pixel more than the span, so that the pixel after an index is always there.
  std::vector<std::uint32_t> mixed(static_cast<std::size_t>(spanLength) + 1), left(n), right(n), scaled(n);

  for (int y = box.y; y < box.y + box.h; ++y) {
    int row0 = 0;
    std::uint32_t rowWeight = 0;
    samplePositions(y, 1, dst.y, dst.h, src.h, &row0, &rowWeight);
    const int row1 = std::min(row0 + 1, src.h - 1);
    const std::uint32_t* a = picture.pixels + static_cast<std::ptrdiff_t>(src.y + row0) * picture.pitch + src.x + span0;
    const std::uint32_t* b = picture.pixels + static_cast<std::ptrdiff_t>(src.y + row1) * picture.pitch + src.x + span0;
    // Transparent ends of the two rows draw nothing: only the target columns that sample
    // between the first and the last pixel either row shows are worked on.
    int first = 0, last = spanLength - 1;
    while (first <= last && (a[first] | b[first]) == 0) ++first;
    if (first > last) continue;  // a fully transparent row
    while ((a[last] | b[last]) == 0) --last;
    // Down first: the two source rows mixed over the span (contiguous).
    lerpBytes(bytes(mixed.data()) + 4 * first, bytes(a) + 4 * first, bytes(b) + 4 * first, 4 * (last - first + 1),
              rowWeight);
    std::fill(mixed.begin(), mixed.begin() + first, 0u);
    std::fill(mixed.begin() + last + 1, mixed.end(), 0u);
    const auto i0 =
        static_cast<std::size_t>(std::lower_bound(column.begin(), column.end(), first - 1) - column.begin());
    const auto i1 = static_cast<std::size_t>(std::upper_bound(column.begin(), column.end(), last) - column.begin());
    if (i0 >= i1) continue;
    // Then across: each target pixel from the two mixed pixels round its centre.
    for (std::size_t i = i0; i < i1; ++i) {
      left[i] = mixed[static_cast<std::size_t>(column[i])];
      right[i] = mixed[static_cast<std::size_t>(column[i]) + 1];
    }
    lerpBytes(bytes(scaled.data() + i0), bytes(left.data() + i0), bytes(right.data() + i0),
              static_cast<int>(4 * (i1 - i0)), before.data() + 4 * i0, after.data() + 4 * i0);
    blendRow(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + box.x + static_cast<std::ptrdiff_t>(i0),
             scaled.data() + i0, static_cast<int>(i1 - i0), tinted, k);
  }
}

}  // namespace vrinko::render

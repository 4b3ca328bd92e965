/*
 * Gives plain value types whose operators work component by component and return new values, with
 * a few free helpers for rotation in degrees, blending and clamping. Nothing here checks or clamps
 * its input unless its name says so: colour products can leave the 0 to 1 range. Equality is
 * exact, member by member, so two results that differ by a rounding step are unequal.
 */
#pragma once
// Small value types shared by every engine module and the game: vectors, colours, rectangles.
#include <cmath>
#include <cstdint>

namespace vrinko {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: a 2D point is a 3D point at z = 0
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

struct Vec2i {
  int x = 0, y = 0;
  constexpr bool operator==(const Vec2i&) const = default;
};

struct Vec3i {
  int x = 0, y = 0, z = 0;
  constexpr bool operator==(const Vec3i&) const = default;
};

// An interface colour: RGBA components from 0 to 1.
struct Color {
  // Opaque white by default, which is the neutral tint: multiplying another colour by it changes
  // nothing.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// An 8-bit colour as stored in scenes; converts to Color by dividing by 255.
struct Color32 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color32&) const = default;
  constexpr Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // All four edges count as inside, so two rectangles that touch both contain a point on the
  // shared edge. A negative width or height makes the tests impossible to meet, and nothing is
  // contained.
  constexpr bool contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr bool operator==(const Rect&) const = default;
};

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Turns from the x axis towards the y axis: (1, 0) by 90 degrees gives about (0, 1), with a tiny
// rounding residue in x. The length is kept up to rounding.
inline Vec2 rotate(Vec2 v, float degrees) {
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// t is not limited, so values outside 0 to 1 extrapolate: lerp(10, 20, 1.5) is 25.
constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
// NaN fails both comparisons and comes back unchanged.
constexpr float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace vrinko

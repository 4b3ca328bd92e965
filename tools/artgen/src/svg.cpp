/*
 * Builds SVG text by appending to strings. Shapes and groups go into a body in painting order,
 * while gradients, filters and clip paths go into a separate definitions string and hand back a
 * reference that the caller puts into a Paint or a group's attributes. Numbers go through num()
 * and colours through hex(), so both are formatted in one place. Groups opened on an Svg must be
 * closed before str() joins definitions and body into the document that writeFile() can save.
 */
#include "svg.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace artgen {

namespace {
// Clamping comes before rounding because mix() may overshoot; 300 becomes 255, so a channel never
// needs more than two hex digits.
int channel(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }
}  // namespace

std::string Color::hex() const {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", channel(r), channel(g), channel(b));
  return buf;
}

Color rgb(unsigned value) {
  return {static_cast<double>((value >> 16) & 0xff), static_cast<double>((value >> 8) & 0xff),
          static_cast<double>(value & 0xff)};
}

// t is not clamped: 0 gives a, 1 gives b, and values outside extrapolate. A channel of 128
// lightened by 0.55 is 128 + 127 * 0.55 = 197.85, written as c6.
Color mix(Color a, Color b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Color lighten(Color c, double t) { return mix(c, {255, 255, 255}, t); }
// The target is a dark violet rather than black, so a channel already below it rises: 0 darkened
// by 0.5 gives a red of 10.
Color darken(Color c, double t) { return mix(c, {20, 12, 28}, t); }
double luminance(Color c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }
Color greyscale(Color c) {
  const double l = luminance(c);
  return {l, l, l};
}

std::string num(double v) {
  // Without this, a tiny negative would print as "-0.00" and be trimmed to "-0".
  if (std::fabs(v) < 0.005) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  // Trimming zeros stops at the point, so 100 goes from "100.00" to "100." to "100", and its own
  // zeros survive.
  if (s.back() == '.') s.pop_back();
  return s;
}

PathBuilder& PathBuilder::move(double x, double y) {
  d_ += "M" + num(x) + " " + num(y);
  return *this;
}
PathBuilder& PathBuilder::line(double x, double y) {
  d_ += "L" + num(x) + " " + num(y);
  return *this;
}
PathBuilder& PathBuilder::quad(double cx, double cy, double x, double y) {
  d_ += "Q" + num(cx) + " " + num(cy) + " " + num(x) + " " + num(y);
  return *this;
}
PathBuilder& PathBuilder::cubic(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  d_ += "C" + num(c1x) + " " + num(c1y) + " " + num(c2x) + " " + num(c2y) + " " + num(x) + " " + num(y);
  return *this;
}
// The arc starts at the current point. `large` picks the way round that exceeds half a turn, and
// `sweep` picks clockwise on screen, since y grows downwards.
PathBuilder& PathBuilder::arc(double rx, double ry, double rotation, bool large, bool sweep, double x,
                              double y) {
  d_ += "A" + num(rx) + " " + num(ry) + " " + num(rotation) + " " + (large ? "1" : "0") + " " +
        (sweep ? "1" : "0") + " " + num(x) + " " + num(y);
  return *this;
}
PathBuilder& PathBuilder::close() {
  d_ += "Z";
  return *this;
}

Paint Paint::solid(Color c) {
  Paint p;
  p.fill = c.hex();
  return p;
}
Paint Paint::outlined(Color c, Color outline, double w) {
  Paint p;
  p.fill = c.hex();
  p.stroke = outline.hex();
  p.width = w;
  return p;
}
Paint Paint::line(Color c, double w) {
  Paint p;
  p.stroke = c.hex();
  p.width = w;
  return p;
}
Paint Paint::url(const std::string& ref) {
  Paint p;
  p.fill = ref;
  return p;
}

// Fill is written even when it is "none", because SVG would otherwise paint the shape black.
// `extra` must not repeat an attribute written here, as XML forbids duplicates.
std::string Paint::attrs() const {
  std::string a = " fill=\"" + fill + "\"";
  if (stroke != "none") {
    a += " stroke=\"" + stroke + "\" stroke-width=\"" + num(width) +
         "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
  }
  if (opacity < 1) a += " opacity=\"" + num(opacity) + "\"";
  return a + extra;
}

Svg::Svg(double width, double height) : width_(width), height_(height) {}

// One counter serves all prefixes, giving for example g1, f2, c3. Ids start again in each Svg, so
// a reference belongs only to the document that made it.
std::string Svg::nextId(const char* prefix) { return std::string(prefix) + std::to_string(++ids_); }

namespace {
std::string stopsXml(const std::vector<Stop>& stops) {
  std::string s;
  for (const Stop& st : stops) {
    s += "<stop offset=\"" + num(st.offset) + "\" stop-color=\"" + st.color.hex() + "\"";
    if (st.opacity < 1) s += " stop-opacity=\"" + num(st.opacity) + "\"";
    s += "/>";
  }
  return s;
}
}  // namespace

// The coordinates are in the user space of the shape that uses the gradient, not fractions of its
// box: a pad from y 6 to 230 passes 6 and 230.
std::string Svg::linear(const std::vector<Stop>& stops, double x1, double y1, double x2, double y2) {
  const std::string id = nextId("g");
  defs_ += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + num(x1) +
           "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\">" + stopsXml(stops) +
           "</linearGradient>\n";
  return "url(#" + id + ")";
}

std::string Svg::radial(const std::vector<Stop>& stops, double cx, double cy, double r) {
  const std::string id = nextId("g");
  defs_ += "<radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" + num(cx) +
           "\" cy=\"" + num(cy) + "\" r=\"" + num(r) + "\">" + stopsXml(stops) + "</radialGradient>\n";
  return "url(#" + id + ")";
}

std::string Svg::blur(double deviation) {
  const std::string id = nextId("f");
  // The region reaches half a box beyond the shape on each side, leaving room for the blur to
  // spread; anything further out is cut off.
  defs_ += "<filter id=\"" + id +
           "\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\"><feGaussianBlur stdDeviation=\"" +
           num(deviation) + "\"/></filter>\n";
  return "url(#" + id + ")";
}

std::string Svg::clipPath(const std::string& shapeElement) {
  const std::string id = nextId("c");
  defs_ += "<clipPath id=\"" + id + "\">" + shapeElement + "</clipPath>\n";
  return "url(#" + id + ")";
}

void Svg::open(const std::string& attrs) {
  body_ += attrs.empty() ? "<g>\n" : "<g " + attrs + ">\n";
  ++depth_;
}
void Svg::openTransform(const std::string& transform) { open("transform=\"" + transform + "\""); }
void Svg::close() {
  // Checked before writing, so a stray end tag never reaches the body.
  if (depth_ == 0) throw std::logic_error("svg: close without open");
  body_ += "</g>\n";
  --depth_;
}

void Svg::path(const std::string& d, const Paint& p) { body_ += "<path d=\"" + d + "\"" + p.attrs() + "/>\n"; }
void Svg::circle(double cx, double cy, double r, const Paint& p) {
  body_ += "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r) + "\"" + p.attrs() + "/>\n";
}
void Svg::ellipse(double cx, double cy, double rx, double ry, const Paint& p) {
  body_ += "<ellipse cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" rx=\"" + num(rx) + "\" ry=\"" + num(ry) +
           "\"" + p.attrs() + "/>\n";
}
void Svg::rect(double x, double y, double w, double h, double radius, const Paint& p) {
  body_ += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) + "\"";
  // SVG takes the vertical radius from rx when ry is absent, so the corners come out circular.
  if (radius > 0) body_ += " rx=\"" + num(radius) + "\"";
  body_ += p.attrs() + "/>\n";
}
void Svg::raw(const std::string& element) { body_ += element + "\n"; }

std::string Svg::str() const {
  if (depth_ != 0) throw std::logic_error("svg: unclosed group");
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width_) + "\" height=\"" +
                  num(height_) + "\" viewBox=\"0 0 " + num(width_) + " " + num(height_) + "\">\n";
  if (!defs_.empty()) s += "<defs>\n" + defs_ + "</defs>\n";
  return s + body_ + "</svg>\n";
}

std::string translate(double x, double y) { return "translate(" + num(x) + " " + num(y) + ")"; }
std::string rotate(double degrees, double cx, double cy) {
  return "rotate(" + num(degrees) + " " + num(cx) + " " + num(cy) + ")";
}
// Transforms apply right to left: the centre moves to the origin, is scaled, and moves back. With
// sy 0.45 about y 64, a point at 44 becomes -20, then -9, then 55.
std::string scaleAbout(double sx, double sy, double cx, double cy) {
  return "translate(" + num(cx) + " " + num(cy) + ") scale(" + num(sx) + " " + num(sy) + ") translate(" +
         num(-cx) + " " + num(-cy) + ")";
}

void writeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Binary mode keeps newlines as written on every platform, and an existing file is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << text;
  if (!out) throw std::runtime_error("write failed: " + path);
}

}  // namespace artgen

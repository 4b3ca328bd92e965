// A tiny SVG writer: colours, path building and a document that collects definitions
// (gradients, filters, clip paths) with ids unique inside the document.
#pragma once

#include <string>
#include <vector>

namespace artgen {

struct Color {
  double r = 0, g = 0, b = 0;  // 0..255
  std::string hex() const;
};

Color rgb(unsigned value);  // 0xRRGGBB
Color mix(Color a, Color b, double t);
Color lighten(Color c, double t);
Color darken(Color c, double t);
double luminance(Color c);
Color greyscale(Color c);

// Numbers are written with at most two decimals so the output is stable and small.
std::string num(double v);

class PathBuilder {
 public:
  PathBuilder& move(double x, double y);
  PathBuilder& line(double x, double y);
  PathBuilder& quad(double cx, double cy, double x, double y);
  PathBuilder& cubic(double c1x, double c1y, double c2x, double c2y, double x, double y);
  PathBuilder& arc(double rx, double ry, double rotation, bool large, bool sweep, double x, double y);
  PathBuilder& close();
  const std::string& str() const { return d_; }

 private:
  std::string d_;
};

// Presentation attributes of one shape.
struct Paint {
  std::string fill = "none";
  std::string stroke = "none";
  double width = 0;
  double opacity = 1;
  std::string extra;  // further raw attributes, e.g. a filter or dash array

  static Paint solid(Color c);
  static Paint outlined(Color c, Color outline, double width);
  static Paint line(Color c, double width);
  static Paint url(const std::string& ref);
  Paint& alpha(double a) {
    opacity = a;
    return *this;
  }
  Paint& with(const std::string& attrs) {
    extra += " " + attrs;
    return *this;
  }
  std::string attrs() const;
};

struct Stop {
  double offset;
  Color color;
  double opacity = 1;
};

class Svg {
 public:
  Svg(double width, double height);

  // Definitions return a ready "url(#id)" reference.
  std::string linear(const std::vector<Stop>& stops, double x1, double y1, double x2, double y2);
  std::string radial(const std::vector<Stop>& stops, double cx, double cy, double r);
  std::string blur(double deviation);
  std::string clipPath(const std::string& shapeElement);

  void open(const std::string& attrs = "");
  void openTransform(const std::string& transform);
  void close();

  void path(const std::string& d, const Paint& p);
  void path(const PathBuilder& d, const Paint& p) { path(d.str(), p); }
  void circle(double cx, double cy, double r, const Paint& p);
  void ellipse(double cx, double cy, double rx, double ry, const Paint& p);
  void rect(double x, double y, double w, double h, double radius, const Paint& p);
  void raw(const std::string& element);

  std::string str() const;
  double width() const { return width_; }
  double height() const { return height_; }

 private:
  std::string nextId(const char* prefix);

  double width_, height_;
  int ids_ = 0;
  int depth_ = 0;
  std::string defs_;
  std::string body_;
};

std::string translate(double x, double y);
std::string rotate(double degrees, double cx, double cy);
std::string scaleAbout(double sx, double sy, double cx, double cy);

void writeFile(const std::string& path, const std::string& text);

}  // namespace artgen

/*
 * Parses just enough SVG to prove that a document is one opaque rectangle filling its whole area,
 * and returns that colour. A Reader moves forward through the text while readStartTag turns the
 * root and then the rectangle into Elements, whose attributes are checked against short lists of
 * permitted names and against each other. Any doubt at any step ends in an empty result, which
 * means "not known to be flat" and not "invalid SVG". The file variant reads a bounded amount of
 * text and passes it to the same test.
 */
#include "flat_svg.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <string>

namespace vrinko::render {

namespace {

// A flat document is a few lines; anything longer draws more than one rectangle.
constexpr std::size_t kLargestFlatDocument = 2048;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Reader {
  std::string_view s;
  std::size_t at = 0;

  void skipSpace() {
    while (at < s.size() && isSpace(s[at])) ++at;
  }
  // Moves past the word only on a match, so callers can try one alternative after another from the
  // same place. Near the end substr comes back shorter and simply fails to match; `at` must stay
  // within s.size(), since substr throws beyond it.
  bool take(std::string_view word) {
    if (s.substr(at, word.size()) != word) return false;
    at += word.size();
    return true;
  }
  bool atEnd() const { return at >= s.size(); }
};

struct Element {
  std::string name;
  // std::less<> lets find take a string_view without building a std::string.
  std::map<std::string, std::string, std::less<>> attributes;
  bool selfClosing = false;
};

// The cast matters: isalnum is undefined for negative values, which bytes above 127 are where char
// is signed.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '-' || c == '_'; }

// A start tag at the reader ("<name a='v' ...>" or "/>"); nothing on anything else, or when an
// attribute comes twice.
std::optional<Element> readStartTag(Reader& r) {
  if (!r.take("<")) return std::nullopt;
  Element e;
  while (!r.atEnd() && isNameChar(r.s[r.at])) e.name += r.s[r.at++];
  if (e.name.empty()) return std::nullopt;
  for (;;) {
    // Remembers where the last token ended, to tell later whether any white space followed it. The
    // tag may close without a space, so both endings are tried before that test; x="0"y="0" is
    // refused at the y.
    const std::size_t before = r.at;
    r.skipSpace();
    if (r.take("/>")) {
      e.selfClosing = true;
      return e;
    }
    if (r.take(">")) return e;
    if (r.at == before) return std::nullopt;  // attributes are set apart by white space
    std::string name;
    while (!r.atEnd() && isNameChar(r.s[r.at])) name += r.s[r.at++];
    if (name.empty()) return std::nullopt;
    r.skipSpace();
    if (!r.take("=")) return std::nullopt;
    r.skipSpace();
    if (r.atEnd() || (r.s[r.at] != '"' && r.s[r.at] != '\'')) return std::nullopt;
    const char quote = r.s[r.at++];
    // Looks for the same kind of quote that opened the value, so the other kind may appear inside
    // it.
    const std::size_t end = r.s.find(quote, r.at);
    if (end == std::string_view::npos) return std::nullopt;
    std::string value(r.s.substr(r.at, end - r.at));
    r.at = end + 1;
    // emplace reports false when the name is already present, which is how a repeated attribute is
    // caught.
    if (!e.attributes.emplace(std::move(name), std::move(value)).second) return std::nullopt;
  }
}

// A plain number, with "px" allowed where asked for.
std::optional<double> number(std::string_view v, bool pxAllowed) {
  while (!v.empty() && isSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && isSpace(v.back())) v.remove_suffix(1);
  // The size test leaves a bare "px" as it is, and it then fails to parse as a number.
  if (pxAllowed && v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
  if (v.empty()) return std::nullopt;
  double out = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole text must be consumed: "50%" parses as 50 but stops at the percent sign, so it is
  // refused.
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return out;
}

// "#rgb" or "#rrggbb".
std::optional<std::uint32_t> hexColour(std::string_view v) {
  if (v.size() != 4 && v.size() != 7) return std::nullopt;
  if (v.front() != '#') return std::nullopt;
  std::uint32_t rgb = 0;
  for (char c : v.substr(1)) {
    int d = 0;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    // Each digit pushes the earlier ones up four bits, so red ends highest: #102030 gives
    // 0x102030.
    rgb = rgb << 4 | static_cast<std::uint32_t>(d);
    if (v.size() == 4) rgb = rgb << 4 | static_cast<std::uint32_t>(d);  // #abc is #aabbcc
  }
  return rgb;
}

// Only these attributes may appear; anything else might change what is drawn.
bool onlyKnown(const Element& e, std::initializer_list<std::string_view> known) {
  for (const auto& [name, value] : e.attributes) {
    bool ok = false;
    for (std::string_view k : known) ok = ok || name == k;
    if (!ok) return false;
  }
  return true;
}

// A missing attribute and an unreadable one look the same here; a caller that allows absence has
// to check for it first.
std::optional<double> attribute(const Element& e, std::string_view name, bool pxAllowed) {
  const auto it = e.attributes.find(name);
  if (it == e.attributes.end()) return std::nullopt;
  return number(it->second, pxAllowed);
}

}  // namespace

std::optional<std::uint32_t> flatSvgColour(std::string_view document) {
  // Bounds the work before any searching or parsing.
  if (document.size() > kLargestFlatDocument) return std::nullopt;
  // Entities, comments, doctypes and character data are left to the rasteriser.
  if (document.find('&') != std::string_view::npos || document.find("<!") != std::string_view::npos)
    return std::nullopt;
  Reader r{document};
  r.skipSpace();
  if (r.take("<?xml")) {
    const std::size_t end = document.find("?>", r.at);
    if (end == std::string_view::npos) return std::nullopt;
    // Steps over the two characters that end the XML declaration.
    r.at = end + 2;
    r.skipSpace();
  }
  const std::optional<Element> root = readStartTag(r);
  // A self-closing root has no room for a rectangle.
  if (!root || root->name != "svg" || root->selfClosing) return std::nullopt;
  if (!onlyKnown(*root, {"xmlns", "width", "height", "viewBox", "version"})) return std::nullopt;
  const auto ns = root->attributes.find("xmlns");
  if (ns == root->attributes.end() || ns->second != "http://www.w3.org/2000/svg") return std::nullopt;
  const std::optional<double> width = attribute(*root, "width", true), height = attribute(*root, "height", true);
  // Written as !(x > 0) so that NaN, which from_chars can parse, is refused along with zero and
  // negatives.
  if (!width || !height || !(*width > 0) || !(*height > 0)) return std::nullopt;
  if (const auto vb = root->attributes.find("viewBox"); vb != root->attributes.end()) {
    // Only the view box the size states: another would scale or letterbox the rectangle.
    std::string v = vb->second;
    // Commas and spaces both separate the numbers: "0,0,16,16" is read as "0 0 16 16".
    for (char& c : v)
      if (c == ',') c = ' ';
    double box[4];
    std::string_view rest(v);
    for (double& b : box) {
      while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
      // The last number has no space after it; find then gives npos and min cuts it to the
      // remaining length. With too few numbers the piece is empty and number() refuses it.
      const std::size_t end = std::min(rest.find(' '), rest.size());
      const std::optional<double> n = number(rest.substr(0, end), false);
      if (!n) return std::nullopt;
      b = *n;
      rest.remove_prefix(end);
    }
    while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
    // Text left over means a fifth value. For width and height of 16, only 0 0 16 16 passes.
    if (!rest.empty() || box[0] != 0 || box[1] != 0 || box[2] != *width || box[3] != *height) return std::nullopt;
  }
  r.skipSpace();
  const std::optional<Element> rect = readStartTag(r);
  if (!rect || rect->name != "rect" || !rect->selfClosing) return std::nullopt;
  if (!onlyKnown(*rect, {"x", "y", "width", "height", "fill"})) return std::nullopt;
  // A missing corner defaults to zero, so only one that is present is checked. An unreadable value
  // gives an empty optional, which is unequal to 0.0 and so refused too.
  for (const char* corner : {"x", "y"})
    if (rect->attributes.count(corner) && attribute(*rect, corner, true) != 0.0) return std::nullopt;
  // An empty optional differs from every number, so a missing or percentage size is refused as
  // well.
  if (attribute(*rect, "width", true) != *width || attribute(*rect, "height", true) != *height) return std::nullopt;
  const auto fill = rect->attributes.find("fill");
  if (fill == rect->attributes.end()) return std::nullopt;
  const std::optional<std::uint32_t> rgb = hexColour(fill->second);
  if (!rgb) return std::nullopt;
  r.skipSpace();
  // Only white space may come between the rectangle and the closing tag, so a second element or
  // stray text fails here.
  if (!r.take("</svg>")) return std::nullopt;
  r.skipSpace();
  if (!r.atEnd()) return std::nullopt;
  return 0xFF000000u | *rgb;  // opaque: premultiplied is the colour itself
}

std::optional<std::uint32_t> flatSvgFileColour(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte more than the limit: a file that is too long fills all 2049 bytes and fails the size
  // test in flatSvgColour, without being read whole.
  std::string text(kLargestFlatDocument + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A shorter file leaves the stream in a failed state, which is expected; gcount still tells how
  // many bytes arrived, and the padding zeros are cut off.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return flatSvgColour(text);
}

}  // namespace vrinko::render

/*
 * Splits marked-up text into runs that each carry one bold flag and at most one colour. A single
 * left-to-right scan gathers characters in a buffer, and a recognised tag closes the pending run
 * before it changes the bold depth or the colour stack. Colour values go through parseColorTag,
 * whose empty result makes the tag count as plain text.
 */
#include "rich_text.h"

#include <cstdlib>

namespace vrinko::render {

std::optional<Color> parseColorTag(const std::string& v) {
  if (v == "white") return Color::white();
  if (v == "black") return Color::black();
  if (v == "red") return Color{1, 0, 0, 1};
  if (v.size() != 7 && v.size() != 9) return std::nullopt;
  if (v[0] != '#') return std::nullopt;
  float c[4] = {1, 1, 1, 1};
  // For "#FF8000", i takes 0, 2 and 4, so "FF", "80" and "00" fill c[0] to c[2] and alpha keeps
  // its 1.
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
    char* end = nullptr;
    const std::string hex = v.substr(i + 1, 2);
    const long n = std::strtol(hex.c_str(), &end, 16);
    if (end != hex.c_str() + 2) return std::nullopt;
    c[i / 2] = static_cast<float>(n) / 255.0f;
  }
  return Color{c[0], c[1], c[2], c[3]};
}

std::vector<TextRun> parseRichText(const std::string& text, bool rich, bool bold) {
  std::vector<TextRun> runs;
  if (!rich) {
    runs.push_back({text, bold, std::nullopt});
    return runs;
  }
  int boldDepth = bold ? 1 : 0;
  std::vector<Color> colors;
  std::string cur;
  auto flush = [&] {
    if (cur.empty()) return;
    // The innermost open colour wins; closing it brings back the one beneath.
    runs.push_back({cur, boldDepth > 0, colors.empty() ? std::nullopt : std::optional<Color>(colors.back())});
    cur.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i);
      if (close != std::string::npos) {
        const std::string tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "b") { flush(); ++boldDepth; }
        else if (tag == "/b") { flush(); if (boldDepth > 0) --boldDepth; }
        else if (tag.rfind("color=", 0) == 0) {
          std::string value = tag.substr(6);
          if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
          if (auto c = parseColorTag(value)) { flush(); colors.push_back(*c); }
          else known = false;
        } else if (tag == "/color") { flush(); if (!colors.empty()) colors.pop_back(); }
        else known = false;
        if (known) { i = close + 1; continue; }
      }
    }
    // An unknown or unclosed tag lands here too: its '<' is copied as text and scanning resumes at
    // the next character.
    cur += text[i++];
  }
  flush();
  return runs;
}

}  // namespace vrinko::render

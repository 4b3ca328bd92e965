/*
 * Turns JSON text into an nlohmann::json tree, notes the line and column where each value starts,
 * and throws a SourceError at the first place the text breaks the grammar. read() fetches the
 * file's text and hands it to parse(), which creates the document and lets a JsonParser fill in
 * its root and position list. The parser's methods share one cursor and the start of the current
 * line; value() picks a method by the next character, and object() and array() call it again one
 * level deeper. Positions are keyed by address, so a lookup works with references into root() but
 * not with copies of its values.
 */
#include "json_document.h"

#include <charconv>

#include "vrinko/core/file_io.h"

namespace vrinko {

// Recursive descent over the text. Values are placed in their final slot before their position
// is recorded, so the recorded addresses stay valid: object members live in map nodes, and array
// elements are gathered first and moved into a vector reserved to its final size.
class JsonParser {
 public:
  JsonParser(JsonDocument& doc, const std::string& text) : doc_(doc), s_(text) {}

  void parseRoot() {
    skipSpace();
    const SourcePos p = pos();
    // Assigning the returned tree moves it: map nodes and array buffers change owner but not
    // address, so the positions recorded further down still hold.
    doc_.root_ = value(0);
    doc_.positions_.emplace_back(&doc_.root_, p);
    skipSpace();
    // Only white space may follow the root value: "{} x" fails at column 4.
    if (i_ != s_.size()) fail("the end of the file");
  }

 private:
  // The root has depth 0, so a value at depth 256 still parses and one at 257 is refused. This
  // bounds the recursion, and with it the stack.
  static constexpr int kMaxDepth = 256;
  // Names, paths and texts are short; a megabyte is far past any of them.
  static constexpr std::size_t kMaxString = 1u << 20;

  // Columns count bytes from 1, not characters: with the cursor at 10 and the line starting at 8,
  // the column is 3.
  SourcePos pos() const { return {line_, static_cast<int>(i_ - lineStart_) + 1}; }
  [[noreturn]] void fail(const std::string& expected) const { throw SourceError(doc_.at(pos()) + "expected " + expected); }

  void skipSpace() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      // The one place that advances the line count. That is enough because string() refuses a raw
      // newline, and "\r\n" counts once since '\r' is plain white space.
      if (c == '\n') { ++line_; lineStart_ = ++i_; }
      else if (c == ' ' || c == '\t' || c == '\r') ++i_;
      else break;
    }
  }
  // Skips white space even when it returns false, so a fail() right after it points at the
  // offending character and not at the gap before it.
  bool consume(char c) {
    skipSpace();
    if (i_ < s_.size() && s_[i_] == c) { ++i_; return true; }
    return false;
  }

  nlohmann::json value(int depth) {
    if (depth > kMaxDepth) fail("less deeply nested values");
    skipSpace();
    if (i_ >= s_.size()) fail("a value");
    const char c = s_[i_];
    if (c == '{') return object(depth);
    if (c == '[') return array(depth);
    if (c == '"') return string();
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    if (word("true")) return true;
    if (word("false")) return false;
    if (word("null")) return nullptr;
    fail("a value (object, list, text, number, true, false or null)");
  }

  // Matches a prefix only: "trueish" passes as true, and the leftover "ish" is then refused by the
  // caller. compare() stops at the end of the text, so a cut-off word simply does not match.
  bool word(const char* w) {
    const std::size_t n = std::char_traits<char>::length(w);
    if (s_.compare(i_, n, w) != 0) return false;
    i_ += n;
    return true;
  }

  nlohmann::json object(int depth) {
    ++i_;  // '{'
    nlohmann::json obj = nlohmann::json::object();
    auto& members = obj.get_ref<nlohmann::json::object_t&>();
    if (consume('}')) return obj;
    for (;;) {
      skipSpace();
      if (i_ >= s_.size() || s_[i_] != '"') fail("a member name in double quotes");
      const SourcePos keyPos = pos();
      std::string key = string();
      // A repeated name would land in the slot already filled, replacing its value and recording a
      // second position for the same address.
      if (members.count(key)) {
        throw SourceError(doc_.at(keyPos) + "expected a member name not used before in this object (\"" + key + "\")");
      }
      if (!consume(':')) fail("':' after the member name");
      skipSpace();
      const SourcePos p = pos();
      // Parsing the nested value never touches this map, so the slot reference stays good until
      // the value is assigned to it.
      auto& slot = members[key];
      slot = value(depth + 1);
      doc_.positions_.emplace_back(&slot, p);
      // After a comma the loop insists on another name, so the trailing comma in {"a":1,} is an
      // error reported at the brace.
      if (consume(',')) continue;
      if (consume('}')) return obj;
      fail("',' or '}'");
    }
  }

  nlohmann::json array(int depth) {
    ++i_;  // '['
    std::vector<std::pair<nlohmann::json, SourcePos>> items;
    if (!consume(']')) {
      for (;;) {
        skipSpace();
        const SourcePos p = pos();
        items.emplace_back(value(depth + 1), p);
        if (consume(',')) continue;
        if (consume(']')) break;
        fail("',' or ']'");
      }
    }
    nlohmann::json arr = nlohmann::json::array();
    auto& elems = arr.get_ref<nlohmann::json::array_t&>();
    elems.reserve(items.size());
    for (auto& [v, p] : items) {
      elems.push_back(std::move(v));
      doc_.positions_.emplace_back(&elems.back(), p);
    }
    return arr;
  }

  // Writes one to four bytes by the size of the code point. For example 0x20AC takes the
  // three-byte branch: 0xE0|0x2, 0x80|0x02 and 0x80|0x2C give E2 82 AC. Callers must not pass half
  // of a surrogate pair.
  static void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Each digit shifts the earlier ones up by four bits, so "20AC" gives 0x20AC. The cursor moves
  // only past good digits, which makes the error point at the bad one.
  std::uint32_t hex4() {
    if (i_ + 4 > s_.size()) fail("four hexadecimal digits");
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
      else fail("a hexadecimal digit");
      ++i_;
    }
    return v;
  }

  std::string string() {
    ++i_;  // opening quote
    std::string out;
    for (;;) {
      if (i_ >= s_.size()) fail("a closing '\"'");
      const char c = s_[i_];
      if (c == '"') { ++i_; return out; }
      // The cast matters where char is signed: bytes of 0x80 and above, found in any UTF-8 text
      // beyond ASCII, would be negative there and be taken for control characters.
      if (static_cast<unsigned char>(c) < 0x20) fail("a closing '\"' before the end of the line");
      // Counts decoded bytes, not source characters. The closing quote is looked at first, so a
      // text of exactly the limit is accepted.
      if (out.size() >= kMaxString) fail("a text of at most " + std::to_string(kMaxString) + " bytes");
      if (c != '\\') { out += c; ++i_; continue; }
      ++i_;
      if (i_ >= s_.size()) fail("an escape character");
      const char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp = hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (!word("\\u")) fail("the second half of a surrogate pair");
            const std::uint32_t lo = hex4();
            if (lo < 0xDC00 || lo > 0xDFFF) fail("the second half of a surrogate pair");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            // A second half alone is no character; written out it would not be UTF-8.
            fail("a surrogate pair, not its second half alone");
          }
          appendUtf8(out, cp);
          break;
        }
        // The cursor is already past the escape character; stepping back makes the error name its
        // column.
        default: --i_; fail("a valid escape (\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u)");
      }
    }
  }

  nlohmann::json number() {
    const std::size_t start = i_;
    bool real = false;
    if (s_[i_] == '-') ++i_;
    auto digits = [&] {
      const std::size_t d = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      return i_ > d;
    };
    if (!digits()) fail("a digit");
    if (i_ < s_.size() && s_[i_] == '.') { ++i_; real = true; if (!digits()) fail("a digit after '.'"); }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      real = true;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digits()) fail("a digit in the exponent");
    }
    const char* b = s_.data() + start;
    const char* e = s_.data() + i_;
    // Whole numbers try signed 64 bits first, then unsigned, so 18446744073709551615 stays exact.
    // One too large for both, or below the signed range, falls through to a double.
    if (!real) {
      std::int64_t v = 0;
      if (auto r = std::from_chars(b, e, v); r.ec == std::errc() && r.ptr == e) return v;
      std::uint64_t u = 0;
      if (auto r = std::from_chars(b, e, u); r.ec == std::errc() && r.ptr == e) return u;
    }
    double d = 0;
    auto r = std::from_chars(b, e, d);
    // A value such as 1e999 does not fit a double. The cursor goes back to the start so that the
    // error shows where the number begins and not where it ends.
    if (r.ec != std::errc() || r.ptr != e) { i_ = start; fail("a number in range"); }
    return d;
  }

  JsonDocument& doc_;
  const std::string& s_;
  std::size_t i_ = 0;
  std::size_t lineStart_ = 0;
  int line_ = 1;
};

// The document is created first and filled in place, because the recorded positions point into its
// own root_. The reserve is only a hint: 600 bytes of text make room for 100 positions.
std::shared_ptr<const JsonDocument> JsonDocument::parse(std::string fileLabel, const std::string& text) {
  auto doc = std::make_shared<JsonDocument>();
  doc->file_ = std::move(fileLabel);
  doc->positions_.reserve(text.size() / 6);
  JsonParser(*doc, text).parseRoot();
  return doc;
}

std::shared_ptr<const JsonDocument> JsonDocument::read(std::string fileLabel, const std::string& path) {
  // The largest scene is a few hundred kilobytes; a file far past that is not one of ours.
  constexpr std::size_t kMaxFileBytes = 16u << 20;
  std::string text, why;
  // There is no text yet to give a line for, so this message carries the label, the path and the
  // reason only.
  if (!readRegularFile(path, kMaxFileBytes, text, why))
    throw SourceError(fileLabel + ": expected a readable file of at most " + std::to_string(kMaxFileBytes) +
                      " bytes (" + path + " " + why + ")");
  return parse(std::move(fileLabel), text);
}

SourcePos JsonDocument::where(const nlohmann::json& value) const {
  // Compares addresses, not contents, so two equal numbers in one file keep their separate
  // positions.
  for (const auto& [v, p] : positions_)
    if (v == &value) return p;
  return {};
}

std::string JsonDocument::at(SourcePos p) const {
  return file_ + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": ";
}

std::string JsonDocument::at(const nlohmann::json& value) const { return at(where(value)); }

void JsonDocument::fail(const nlohmann::json& value, const std::string& expected) const {
  throw SourceError(at(value) + "expected " + expected);
}

}  // namespace vrinko

/*
 * Turns the text of a session script into a list of checked commands for ScriptRunner. parseScript
 * reads one command per line: it trims the line, looks up the first word in kNames, splits the
 * rest into words and compares them with what arityOf expects. Numbers, sizes, finger indices and
 * key names are also checked here, so a bad one is reported before anything runs. The first bad
 * line ends parsing with a message in script.error, and the commands read before it stay in the
 * list.
 */
#include "vrinko/runtime/script.h"

#include "vrinko/input/input.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <string_view>

namespace vrinko {

namespace {

// The size must equal the number of rows: a missing row would be a zeroed pair whose null name
// kindOf would compare as a string. A new command needs a row here, a case in arityOf and one in
// ScriptRunner::run.
constexpr std::array<std::pair<CommandKind, const char*>, 18> kNames{{
    {CommandKind::Wait, "wait"},
    {CommandKind::Load, "load"},
    {CommandKind::Tap, "tap"},
    {CommandKind::Drag, "drag"},
    {CommandKind::Down, "down"},
    {CommandKind::Move, "move"},
    {CommandKind::Up, "up"},
    {CommandKind::Type, "type"},
    {CommandKind::Pause, "pause"},
    {CommandKind::Resume, "resume"},
    {CommandKind::Screenshot, "screenshot"},
    {CommandKind::Dump, "dump"},
    {CommandKind::Quit, "quit"},
    {CommandKind::WaitFor, "waitfor"},
    {CommandKind::Flick, "flick"},
    {CommandKind::Key, "key"},
    {CommandKind::Resize, "resize"},
    {CommandKind::Finger, "finger"},
}};

std::optional<CommandKind> kindOf(std::string_view word) {
  // The match is exact and case-sensitive, so "Tap" is an unknown command.
  for (const auto& [k, n] : kNames)
    if (word == n) return k;
  return std::nullopt;
}

// One wait of an hour at most: a session runs as fast as it computes, and a mistyped exponent
// (wait 1e9) would otherwise keep it busy for weeks. Longer sessions repeat the wait.
constexpr double kMaxWaitSeconds = 3600;

// The carriage return counts as blank so that files with CRLF line ends parse like the others.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Returns a view into the caller's text, not a copy; it is valid only as long as that text is.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Drops a trailing comment: a '#' at the start or after a blank, outside quotes.
std::string_view stripComment(std::string_view s) {
  bool quoted = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The blank before '#' matters: `tap Item#2` keeps its selector whole, while `tap Item # two`
    // is cut after the blank that follows Item.
    if (s[i] == '"') quoted = !quoted;
    else if (s[i] == '#' && !quoted && (i == 0 || isBlank(s[i - 1]))) return s.substr(0, i);
  }
  return s;
}

// Splits into words; a double-quoted word keeps its blanks. False on an unclosed quote.
bool splitWords(std::string_view s, std::vector<std::string>& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isBlank(s[i])) ++i;
    // Blanks after the last word end the loop here, so they do not add an empty word.
    if (i >= s.size()) break;
    std::string word;
    // A quote is special only where a word starts; inside a word it is an ordinary character.
    // There is no escape for a quote within quotes, and "" gives an empty word.
    if (s[i] == '"') {
      const auto close = s.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      word = std::string(s.substr(i + 1, close - i - 1));
      // The next word may start right after the closing quote: `"a b"c` gives the two words `a b`
      // and `c`.
      i = close + 1;
    } else {
      while (i < s.size() && !isBlank(s[i])) word += s[i++];
    }
    out.push_back(std::move(word));
  }
  return true;
}

// How many arguments a command takes.
struct Arity {
  std::size_t count;
  const char* usage;
};

// The switch has no default, which lets a compiler warn when a new CommandKind has no case.
Arity arityOf(CommandKind k) {
  switch (k) {
    case CommandKind::Wait: return {1, "wait SECONDS"};
    case CommandKind::Load: return {1, "load SCENE"};
    case CommandKind::Tap: return {1, "tap SELECTOR"};
    case CommandKind::Drag: return {2, "drag FROM TO"};
    case CommandKind::Down: return {1, "down SELECTOR"};
    case CommandKind::Move: return {1, "move SELECTOR"};
    case CommandKind::Up: return {0, "up"};
    case CommandKind::Type: return {1, "type TEXT"};
    case CommandKind::Pause: return {0, "pause"};
    case CommandKind::Resume: return {0, "resume"};
    case CommandKind::Screenshot: return {1, "screenshot FILE.png"};
    case CommandKind::Dump: return {1, "dump FILE.json"};
    case CommandKind::Quit: return {0, "quit"};
    case CommandKind::WaitFor: return {2, "waitfor SELECTOR SECONDS"};
    case CommandKind::Flick: return {2, "flick FROM TO"};
    case CommandKind::Key: return {1, "key NAME"};
    case CommandKind::Resize: return {1, "resize WIDTHxHEIGHT"};
    // The count is not compared for finger: parseScript checks its words separately, because up
    // may leave out the selector.
    case CommandKind::Finger: return {3, "finger N down SEL | finger N move SEL | finger N up [SEL]"};
  }
  return {0, ""};
}

}  // namespace

const char* commandName(CommandKind k) {
  for (const auto& [kind, n] : kNames)
    if (kind == k) return n;
  return "?";
}

std::string lineError(int line, const std::string& text, const std::string& what) {
  return "line " + std::to_string(line) + ": `" + text + "`: " + what;
}

Script parseScript(const std::string& source) {
  Script script;
  std::istringstream in(source);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // This view and those cut from it point into raw, which the next getline overwrites. Whatever
    // a command keeps must therefore be copied into strings.
    const std::string_view whole = trim(raw);
    if (whole.empty() || whole.front() == '#') continue;
    const std::string text(whole);
    auto fail = [&](const std::string& what) { script.error = lineError(lineNo, text, what); };

    const auto wordEnd = whole.find_first_of(" \t");
    const std::string_view word = whole.substr(0, wordEnd);
    const auto kind = kindOf(word);
    if (!kind) {
      fail("unknown command " + std::string(word));
      return script;
    }
    ScriptCommand cmd;
    cmd.kind = *kind;
    cmd.line = lineNo;
    cmd.text = text;
    // Keeps the blank that ended the command word; the type command relies on it.
    const std::string_view rest = wordEnd == std::string_view::npos ? std::string_view{} : whole.substr(wordEnd);

    if (*kind == CommandKind::Type) {
      // The text as written after one blank: blanks inside it and '#' are part of it.
      std::string_view t = rest.empty() ? rest : rest.substr(1);
      if (t.empty()) {
        fail("expected type TEXT");
        return script;
      }
      // Only the separating blank is dropped: `type  hi` with two blanks types " hi". Blanks at
      // the end of the line are already gone with the first trim.
      cmd.args.emplace_back(t);
      script.commands.push_back(std::move(cmd));
      continue;
    }

    const std::string_view body = trim(stripComment(rest));
    std::vector<std::string> words;
    if (!splitWords(body, words)) {
      fail("a quote is not closed");
      return script;
    }
    const Arity arity = arityOf(*kind);
    if (*kind == CommandKind::Finger) {
      const bool up = words.size() >= 2 && words[1] == "up";
      // from_chars leaves n alone when it finds no digits or the value overflows, so -1 remains
      // and the range check below rejects it.
      int n = -1;
      const bool number =
          !words.empty() && std::from_chars(words[0].data(), words[0].data() + words[0].size(), n).ptr ==
                                words[0].data() + words[0].size();
      const bool action = words.size() >= 2 && (words[1] == "down" || words[1] == "move" || up);
      // A selector with blanks may be written without quotes, as for the other commands.
      if (words.size() > 3 && action) {
        // Cuts the selector from the line itself, so its inner blanks stay as written. For `0 move
        // Main Menu/Play`, "move" is found at 2 and ends at 6, and the trimmed remainder is `Main
        // Menu/Play`.
        const auto at = body.find(words[1]) + words[1].size();
        words = {words[0], words[1], std::string(trim(body.substr(at)))};
      }
      // One digit only, since ScriptRunner uses the number as an index into fingerAt_. down and
      // move need a selector; up takes two or three words.
      if (!number || n < 0 || n > 9 || !action || words.size() < (up ? 2u : 3u) || words.size() > 3) {
        fail(std::string("expected ") + arity.usage);
        return script;
      }
      cmd.finger = n;
      cmd.args = std::move(words);
      script.commands.push_back(std::move(cmd));
      continue;
    }
    // A single selector or file may be written with blanks and without quotes.
    if (arity.count == 1 && words.size() > 1 && body.front() != '"') words = {std::string(body)};
    // With two arguments, blanks need quotes: `waitfor Main Menu 5` has three words and fails
    // here, while `waitfor "Main Menu" 5` passes.
    if (words.size() != arity.count) {
      fail(std::string("expected ") + arity.usage);
      return script;
    }
    if (*kind == CommandKind::Wait || *kind == CommandKind::WaitFor) {
      // The seconds come last in both commands: the only word of wait, the second of waitfor.
      const std::string& w = words.back();
      double s = 0;
      auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), s);
      // The end pointer rejects trailing text such as `2s`. The isfinite test is needed because
      // from_chars accepts "nan", and a NaN would pass both range comparisons.
      if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(s) || s < 0 || s > kMaxWaitSeconds) {
        fail("expected a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)));
        return script;
      }
      cmd.seconds = s;
    }
    if (*kind == CommandKind::Resize) {
      const std::string& w = words[0];
      const auto x = w.find_first_of("xX");
      int width = 0, height = 0;
      // Both halves must be read to their ends. An empty or overflowing half also gets this far
      // but leaves its 0 in place, which the check below rejects.
      const bool ok = x != std::string::npos &&
                      std::from_chars(w.data(), w.data() + x, width).ptr == w.data() + x &&
                      std::from_chars(w.data() + x + 1, w.data() + w.size(), height).ptr == w.data() + w.size();
      // The same bound as --size: one surface of 4 bytes a pixel, 256 MB at most.
      if (!ok || width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        fail("expected a size like 1440x1080");
        return script;
      }
      cmd.width = width;
      cmd.height = height;
    }
    if (*kind == CommandKind::Key) {
      Key key;
      // Only the name is checked; the key is looked up again when the command runs.
      if (!keyFromName(words[0], key)) {
        fail("unknown key " + words[0]);
        return script;
      }
    }
    cmd.args = std::move(words);
    script.commands.push_back(std::move(cmd));
  }
  return script;
}

}  // namespace vrinko

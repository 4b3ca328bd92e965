/*
 * Turns the command line into checked run options plus an error text. The argc form drops the
 * program name and hands the words to the vector form, which reads them left to right and stops at
 * the first mistake. Numbers are parsed whole and checked as they are met, while rules that join
 * several options wait until all words have been read. Callers should look at ok() before using
 * the options, since those read before a mistake stay set.
 */
#include "vrinko/runtime/options.h"

#include <charconv>
#include <sstream>

namespace vrinko {

namespace {

// True when the whole text is one number: "12a" gives false because p stops before end, and so do
// blanks around it, an empty text or a value too large for T. After "12a" out already holds 12, so
// callers that must keep the old value parse into a local first.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// The screen is one surface of 4 bytes a pixel: 8192x8192 (256 MB) is the most a session may
// ask for; anything larger is a typing slip that would exhaust the memory inside the renderer.
constexpr int kMaxScreenSide = 8192;

// Takes 1280x720 or 1280X720. Both sides go through locals, so w and h change together or stay as
// they were; 1x2x3 fails because the part after the first x is not a number.
bool parseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int pw = 0, ph = 0;
  if (!parseNumber(text.substr(0, x), pw) || !parseNumber(text.substr(x + 1), ph)) return false;
  if (pw <= 0 || ph <= 0 || pw > kMaxScreenSide || ph > kMaxScreenSide) return false;
  w = pw;
  h = ph;
  return true;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  RunOptions& o = r.options;
  for (std::size_t i = 0; i < args.size() && r.ok(); ++i) {
    // Stays bound to the option's own word after value() has moved i on, so the messages below
    // name the option.
    const std::string& a = args[i];
    // Every option but the switches takes the next word as its value.
    auto value = [&]() -> const std::string* {
      if (i + 1 < args.size()) return &args[++i];
      r.error = a + " needs a value";
      return nullptr;
    };
    auto bad = [&](const std::string& v, const char* expected) {
      r.error = a + " " + v + ": expected " + expected;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--verbose" || a == "-v") {
      o.verbose = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--script") {
      if (const auto* v = value()) o.scriptFile = *v;
    } else if (a == "--frames") {
      std::uint64_t n = 0;
      if (const auto* v = value()) {
        if (parseNumber(*v, n)) o.frames = n;
        else bad(*v, "a whole number of frames");
      }
    } else if (a == "--data-dir") {
      if (const auto* v = value()) o.dataDir = *v;
    } else if (a == "--seed") {
      if (const auto* v = value(); v && !parseNumber(*v, o.seed)) bad(*v, "a whole number");
    } else if (a == "--size") {
      if (const auto* v = value(); v && !parseSize(*v, o.width, o.height))
        bad(*v, "WIDTHxHEIGHT from 1x1 to 8192x8192, like 1920x1080");
      o.sizeGiven = true;
    } else if (a == "--fps") {
      if (const auto* v = value()) {
        // The negated test also turns away nan, which from_chars accepts and which would pass a
        // plain f < 1.0 / 3600 check.
        double f = 0;
        // At least one frame an hour: a smaller rate makes a frame step longer than any wait.
        if (!parseNumber(*v, f) || !(f >= 1.0 / 3600) || f > 1000) bad(*v, "a frame rate from 1/3600 up to 1000");
        else o.fps = f;
      }
    } else if (a == "--mix-out") {
      if (const auto* v = value()) o.mixOut = *v;
    } else if (a == "--voice-log") {
      if (const auto* v = value()) o.voiceLog = *v;
    } else if (a == "--log") {
      if (const auto* v = value()) o.logFile = *v;
    } else if (a == "--set") {
      if (const auto* v = value()) {
        // Split at the first = so a value may hold more of them: a=b=c gives key a and value b=c.
        // a= gives an empty value, =b is refused, and a repeated key is appended rather than
        // merged.
        const auto eq = v->find('=');
        if (eq == std::string::npos || eq == 0) bad(*v, "key=value");
        else o.settings.emplace_back(v->substr(0, eq), v->substr(eq + 1));
      }
    } else if (a == "--scene") {
      if (const auto* v = value()) o.startScene = *v;
    } else if (a == "--demo") {
      if (const auto* v = value()) o.demoDir = *v;
    } else {
      r.error = "unknown option " + a + " (see --help)";
    }
  }
  // Checked after the loop because the options come in any order.
  if (r.ok() && !o.demoDir.empty() && !o.scriptFile.empty())
    r.error = "--demo runs its own script; leave out --script";
  // A demo counts as a script here, and --help is let through.
  if (r.ok() && o.headless && o.scriptFile.empty() && o.demoDir.empty() && !o.frames && !o.help)
    r.error = "--headless needs --script FILE or --frames N (a headless session has no close button)";
  return r;
}

ParsedOptions parseOptions(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseOptions(args);
}

// Plain text, not built from the parser or the defaults, so a new option or default must be
// changed here by hand too.
std::string usageText() {
  return R"(vrinko: the loop-mixing game.

  vrinko [options]                      the game in a window
  vrinko --headless --script FILE       a scripted session without a window
  vrinko --demo OUTDIR                  the bundled demo session; writes the mix, the voice log
                                        and screenshots into OUTDIR

Options:
  --headless            no window: fixed frame steps, as fast as the machine computes
  --script FILE         run the session script FILE (also in a window)
  --frames N            end the session after N frames
  --data-dir DIR        the persistent data folder (default $XDG_DATA_HOME/vrinko)
  --seed N              seed of the random draws (default 1)
  --size WxH            screen size (default 1920x1080; a window opens where it was last time,
                        at its last size unless --size is given)
  --fps N               target frame rate, and the headless step (default 60)
  --mix-out FILE.wav    headless: write the whole output mix
  --voice-log FILE.csv  write one row per voice the mixer starts
  --log FILE            write the log to FILE (default: the run log vrinko.log in
                        $XDG_STATE_HOME/vrinko, the previous run's kept beside it)
  --verbose             print every log line on the terminal, not only warnings and errors
  --set key=value       override a setting (repeatable)
  --scene NAME_OR_PATH  start in this scene instead of the game's first one
  --help                this text

Session script: one command a line, # starts a comment:
  wait SECONDS | load SCENE | tap SEL | drag SEL SEL | flick SEL SEL | down SEL | move SEL | up
  type TEXT | key NAME | resize WxH | pause | resume | screenshot FILE.png | dump FILE.json | quit
  SEL: a path from a root (Canvas/Tray/Icon_Blue), **/Name, or Type[i]
)";
}

}  // namespace vrinko

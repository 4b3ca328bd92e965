// Session script parsing: commands and their arguments, comments, quoting, and the first bad line
// named with its number and text.
#include <gtest/gtest.h>

#include "vrinko/runtime/script.h"

namespace vrinko::runtime {
namespace {

TEST(ScriptParse, ReadsEveryCommandWithItsArgumentsAndLine) {
  const Script s = parseScript(
      "# a session\n"
      "wait 1.5\n"
      "load 2\n"
      "\n"
      "tap Canvas/Tray/Icon_Blue\n"
      "drag **/Icon_Blue Vocel[2]\n"
      "down DargDropUI[0]\n"
      "move **/Slot\n"
      "up\n"
      "type hello there\n"
      "pause\n"
      "resume\n"
      "screenshot shots/a.png\n"
      "dump state.json\n"
      "quit\n");
  ASSERT_TRUE(s.ok()) << s.error;
  struct Expected {
    CommandKind kind;
    int line;
    std::vector<std::string> args;
  };
  // type keeps the rest of its line as one argument, so "hello there" stays whole, while drag
  // splits its two selectors at the space. Commands without arguments yield an empty list.
  const std::vector<Expected> want = {
      {CommandKind::Wait, 2, {"1.5"}},
      {CommandKind::Load, 3, {"2"}},
      {CommandKind::Tap, 5, {"Canvas/Tray/Icon_Blue"}},
      {CommandKind::Drag, 6, {"**/Icon_Blue", "Vocel[2]"}},
      {CommandKind::Down, 7, {"DargDropUI[0]"}},
      {CommandKind::Move, 8, {"**/Slot"}},
      {CommandKind::Up, 9, {}},
      {CommandKind::Type, 10, {"hello there"}},
      {CommandKind::Pause, 11, {}},
      {CommandKind::Resume, 12, {}},
      {CommandKind::Screenshot, 13, {"shots/a.png"}},
      {CommandKind::Dump, 14, {"state.json"}},
      {CommandKind::Quit, 15, {}},
  };
  // The loop indexes both lists by the same i, so a difference in length has to end the test here.
  ASSERT_EQ(s.commands.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(s.commands[i].text);
    EXPECT_EQ(s.commands[i].kind, want[i].kind);
    EXPECT_EQ(s.commands[i].line, want[i].line);
    EXPECT_EQ(s.commands[i].args, want[i].args);
  }
  // For wait the number is kept twice, as text in args and parsed in seconds.
  EXPECT_DOUBLE_EQ(s.commands[0].seconds, 1.5);
}

TEST(ScriptParse, CommentsBlanksAndQuotes) {
  const Script s = parseScript(
      "   # indented comment\n"
      "\twait 2   # two seconds\n"
      "tap Canvas/Play Button\n"
      "drag \"Canvas/Icon A\" \"**/Slot #1\"\n"
      "type  keep # this\n"
      "screenshot \"my shot.png\"\r\n");
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.commands.size(), 5u);
  EXPECT_DOUBLE_EQ(s.commands[0].seconds, 2);
  // The stored text loses the leading tab but keeps the trailing comment, since error messages
  // quote the line as it was written.
  EXPECT_EQ(s.commands[0].text, "wait 2   # two seconds");
  // tap takes a single selector, so a name with a space in it needs no quotes.
  EXPECT_EQ(s.commands[1].args, (std::vector<std::string>{"Canvas/Play Button"}));
  // drag takes two selectors, so quotes are needed to show where the first ends. A # between
  // quotes belongs to the name and starts no comment.
  EXPECT_EQ(s.commands[2].args, (std::vector<std::string>{"Canvas/Icon A", "**/Slot #1"}));
  // Only one space after the word type is the separator. The second one belongs to the text, and
  // so does the #, which starts no comment here.
  EXPECT_EQ(s.commands[3].args, (std::vector<std::string>{" keep # this"}));
  // This line ends in a carriage return and a newline; neither the carriage return nor the quotes
  // may end up in the file name.
  EXPECT_EQ(s.commands[4].args, (std::vector<std::string>{"my shot.png"}));
}

struct BadScript {
  const char* source;
  const char* error;
};

class BadScriptLine : public ::testing::TestWithParam<BadScript> {};

// The whole message is compared, so the line number, the quoted line and the reason are all fixed
// by these cases; rewording a message in the parser means changing the table too.
TEST_P(BadScriptLine, StopsAtTheFirstBadLineAndNamesIt) {
  const Script s = parseScript(GetParam().source);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScriptLine,
    ::testing::Values(
        BadScript{"wait 1\n\ntapp X\nbogus\n", "line 3: `tapp X`: unknown command tapp"},
        BadScript{"wait\n", "line 1: `wait`: expected wait SECONDS"},
        BadScript{"wait soon\n", "line 1: `wait soon`: expected a number of seconds from 0 to 3600"},
        BadScript{"wait -1\n", "line 1: `wait -1`: expected a number of seconds from 0 to 3600"},
        BadScript{"# c\nwait 1s\n", "line 2: `wait 1s`: expected a number of seconds from 0 to 3600"},
        BadScript{"drag A\n", "line 1: `drag A`: expected drag FROM TO"},
        BadScript{"drag A B C\n", "line 1: `drag A B C`: expected drag FROM TO"},
        BadScript{"up now\n", "line 1: `up now`: expected up"},
        BadScript{"quit 1\n", "line 1: `quit 1`: expected quit"},
        BadScript{"tap\n", "line 1: `tap`: expected tap SELECTOR"},
        BadScript{"type\n", "line 1: `type`: expected type TEXT"},
        BadScript{"screenshot\n", "line 1: `screenshot`: expected screenshot FILE.png"},
        BadScript{"tap \"Canvas/A\n", "line 1: `tap \"Canvas/A`: a quote is not closed"},
        BadScript{"Wait 1\n", "line 1: `Wait 1`: unknown command Wait"},
        BadScript{"key Hyper\n", "line 1: `key Hyper`: unknown key Hyper"},
        BadScript{"flick A\n", "line 1: `flick A`: expected flick FROM TO"},
        BadScript{"resize big\n", "line 1: `resize big`: expected a size like 1440x1080"},
        BadScript{"resize 0x10\n", "line 1: `resize 0x10`: expected a size like 1440x1080"},
        // Hostile numbers: a wait that would run for weeks, and the texts from_chars reads as numbers.
        BadScript{"wait 1e9\n", "line 1: `wait 1e9`: expected a number of seconds from 0 to 3600"},
        BadScript{"wait 3600.5\n", "line 1: `wait 3600.5`: expected a number of seconds from 0 to 3600"},
        BadScript{"wait nan\n", "line 1: `wait nan`: expected a number of seconds from 0 to 3600"},
        BadScript{"wait inf\n", "line 1: `wait inf`: expected a number of seconds from 0 to 3600"},
        BadScript{"wait 1e400\n", "line 1: `wait 1e400`: expected a number of seconds from 0 to 3600"},
        BadScript{"resize 46341x46341\n", "line 1: `resize 46341x46341`: expected a size like 1440x1080"},
        BadScript{"resize 8193x10\n", "line 1: `resize 8193x10`: expected a size like 1440x1080"}));
// A script of only comments and blanks is valid and differs from a failed parse by its ok()
// result, not by its empty command list.
TEST(ScriptParse, AnEmptyScriptHasNoCommands) {
  const Script s = parseScript("# nothing\n\n");
  EXPECT_TRUE(s.ok());
  EXPECT_TRUE(s.commands.empty());
}

}  // namespace
}  // namespace vrinko::runtime

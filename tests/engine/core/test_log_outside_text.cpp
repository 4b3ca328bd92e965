#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "vrinko/core/log.h"

using namespace vrinko;

namespace {

// What a hostile server could put in an index key or a configuration line, and how every line
// of it must look once it reaches the terminal or the run log: one line, nothing a terminal
// obeys, never longer than the log's line cap.
struct HostileText {
  const char* name;
  std::string text;
  std::string mustShow;  // a visible escape the line holds instead of the raw bytes
};

std::vector<HostileText> hostileTexts() {
  return {
      {"clear screen", "key \x1b[2J\x1b[H done", "\\x1b[2J"},
      {"title change", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"forged line", "ok\r\n[error] the save file is lost", "ok\\r\\n[error] the save file is lost"},
      {"c1 control sequence",
       "a\xc2\x9b"
       "31mred",
       "a\\u009b31mred"},
      {"invalid utf-8", "bad \xff\xfe and \xc0\xaf end", "bad \\xff\\xfe and \\xc0\\xaf end"},
      {"cut short utf-8", "caf\xc3", "caf\\xc3"},
      {"long key", std::string(5000, 'k'), "... [cut: "},
  };
}

class LogOutsideText : public ::testing::TestWithParam<HostileText> {};

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void expectOneSafeLine(const std::string& where, const std::string& out, const HostileText& c) {
  SCOPED_TRACE(where);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n');
  const std::string line = out.substr(0, out.size() - 1);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.find('\r'), std::string::npos);
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
  EXPECT_EQ(line.find('\x07'), std::string::npos);
  EXPECT_EQ(line.find("\xc2\x9b"), std::string::npos);
  EXPECT_EQ(line.find('\xff'), std::string::npos);
  EXPECT_LE(line.size(), 4096u + 64u);
  EXPECT_NE(line.find(c.mustShow), std::string::npos) << line.substr(0, 300);
  EXPECT_EQ(line.rfind("[warning] from the server: ", 0), 0u) << line.substr(0, 300);
}

TEST_P(LogOutsideText, ReachesTheTerminalAndTheFileAsOneVisibleLine) {
  const HostileText& c = GetParam();
  const auto file = std::filesystem::temp_directory_path() / ("vrinko_log_outside_" + std::to_string(::getpid()));
  ASSERT_TRUE(Log::openFile(file.string()));
  Log::setStderr(true);
  Log::setStderrLevel(LogLevel::Info);
  std::ostringstream terminal;
  std::streambuf* old = std::cerr.rdbuf(terminal.rdbuf());
  Log::warning("from the server: " + c.text);
  std::cerr.rdbuf(old);
  Log::closeFile();
  expectOneSafeLine("terminal", terminal.str(), c);
  expectOneSafeLine("log file", readFile(file), c);
  std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Hostile, LogOutsideText, ::testing::ValuesIn(hostileTexts()), [](const auto& param) {
  std::string n = param.param.name;
  for (char& ch : n)
    if (ch == ' ' || ch == '-') ch = '_';
  return n;
});

}  // namespace

namespace {

// The helper for messages: a 5,000-character key is cut to its bound with a mark, in quotes, and
// what it returns passes through the log unchanged.
TEST(QuotedOutside, IsShortPrintableAndStableThroughTheLog) {
  const std::string key(5000, 'k');
  const std::string q = quotedOutside(key);
  EXPECT_EQ(q.front(), '"');
  EXPECT_EQ(q.back(), '"');
  EXPECT_EQ(q.substr(1, kQuotedMaxBytes), std::string(kQuotedMaxBytes, 'k'));
  EXPECT_NE(q.find("[cut: 4800 more bytes]"), std::string::npos) << q;
  EXPECT_EQ(quotedOutside("a\x1b[31m\nb"), "\"a\\x1b[31m\\nb\"");
  EXPECT_EQ(printableText(quotedOutside("\x1b\\n"), Log::kMaxLineBytes), quotedOutside("\x1b\\n"));
  // A character of several bytes is never split by the cut.
  EXPECT_EQ(quotedOutside("\xc3\xa9\xc3\xa9", 3), "\"\xc3\xa9... [cut: 2 more bytes]\"");
}

}  // namespace

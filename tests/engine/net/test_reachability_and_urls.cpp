// Reachability from interface lists, its test override, and the URL opener's argument handling.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "store/temp_dir.h"
#include "vrinko/net/reachability.h"
#include "vrinko/net/url_opener.h"

using namespace vrinko;

namespace {

// One row of the table. The name becomes the suffix of the generated test's name, so it must be
// unique and hold only letters, digits or underscores.
struct ReachCase {
  const char* name;
  std::vector<NetInterface> interfaces;
  NetworkReachability expected;
};

class ReachabilityCases : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ReachabilityCases, ClassifyInterfaces) { EXPECT_EQ(Reachability::classify(GetParam().interfaces), GetParam().expected); }

// After the name, the flags read: up, loopback, has an address, carrier. Each constant below
// differs from kWifi by what its case is about.
const NetInterface kLoopback{"lo", true, true, true, false};
const NetInterface kWifi{"wlan0", true, false, true, false};
const NetInterface kWifiDown{"wlan0", false, false, true, false};
const NetInterface kWifiNoAddress{"wlan0", true, false, false, false};
const NetInterface kModem{"wwan0", true, false, true, true};

// In the last case the modem is listed first and the answer is still LocalNetwork, so classify
// cannot settle on the first usable interface it meets.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, ReachabilityCases,
    ::testing::Values(ReachCase{"Nothing", {}, NetworkReachability::None},
                      ReachCase{"OnlyLoopback", {kLoopback}, NetworkReachability::None},
                      ReachCase{"WifiDown", {kLoopback, kWifiDown}, NetworkReachability::None},
                      ReachCase{"WifiWithoutAddress", {kWifiNoAddress}, NetworkReachability::None},
                      ReachCase{"Wifi", {kLoopback, kWifi}, NetworkReachability::LocalNetwork},
                      ReachCase{"Modem", {kLoopback, kModem}, NetworkReachability::Carrier},
                      ReachCase{"ModemAndWifi", {kModem, kWifi}, NetworkReachability::LocalNetwork}),
    [](const auto& p) { return std::string(p.param.name); });

// The override is static state shared by the whole process, so the test must end with it cleared
// or later tests would read it.
TEST(Reachability, TheOverrideWinsUntilCleared) {
  // What the machine really reports varies, so it is noted first and compared with later.
  const auto real = Reachability::current();
  Reachability::setOverride(NetworkReachability::Carrier);
  EXPECT_EQ(Reachability::current(), NetworkReachability::Carrier);
  // None is itself an override (forced offline); only nullopt clears it.
  Reachability::setOverride(NetworkReachability::None);
  EXPECT_EQ(Reachability::current(), NetworkReachability::None);
  Reachability::setOverride(std::nullopt);
  EXPECT_EQ(Reachability::current(), real);
  // The machine's loopback interface is always listed, and never counts as a network.
  bool sawLoopback = false;
  for (const auto& n : Reachability::interfaces()) sawLoopback = sawLoopback || n.loopback;
  EXPECT_TRUE(sawLoopback);
}

TEST(UrlOpener, AcceptsAddressesAndRefusesWhatCouldBeAnOption) {
  FakeUrlOpener fake;
  EXPECT_TRUE(fake.open("https://example.org/app?id=1&x=2"));
  EXPECT_TRUE(fake.open("itms-apps://itunes.example/app/id123"));
  EXPECT_FALSE(fake.open("--help"));
  EXPECT_FALSE(fake.open(""));
  EXPECT_FALSE(fake.open("no scheme here"));
  // The scheme is valid here; the line break inside is what gets the address refused.
  EXPECT_FALSE(fake.open("https://x\n--evil"));
  // Refused addresses must leave no record, and accepted ones stay in call order.
  EXPECT_EQ(fake.opened, (std::vector<std::string>{"https://example.org/app?id=1&x=2", "itms-apps://itunes.example/app/id123"}));
}

TEST(UrlOpener, TheSystemOpenerPassesTheAddressAsOneArgumentWithoutAShell) {
  storetest::TempDir dir;
  const auto script = dir.path() / "fake-xdg-open";
  const auto out = dir.path() / "args.txt";
  {
    // The inner scope closes the stream before the script is run: its text is flushed, and Linux
    // refuses to execute a file still open for writing.
    std::ofstream s(script);
    // Each argument goes on its own bracketed line. The final mv makes args.txt appear complete,
    // so the wait below needs to test only that it exists.
    s << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << out.string() << ".part'\nmv '" << out.string()
      << ".part' '" << out.string() << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  SystemUrlOpener opener(script.string());
  // A shell would split this at the space, & and ; and run the touch, creating "pwned".
  const std::string url = "https://example.org/a b?x=1&y=$(touch " + (dir.path() / "pwned").string() + ");z";
  ASSERT_TRUE(opener.open(url));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // open can return before the script has finished, hence the wait. After five seconds the read
  // yields nothing and the comparison fails instead of hanging.
  while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "[" + url + "]\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
  // A program that cannot be started must show in open's own result.
  EXPECT_FALSE(SystemUrlOpener((dir.path() / "no-such-program").string()).open("https://example.org"));
}

}  // namespace

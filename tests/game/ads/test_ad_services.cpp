// The ad services with the test network: pacing (the first interstitial only after more than
// the configured gap, the gap counted from the close, ads off), a delayed request replaced by a
// newer one, the mediation wrapper (handlers registered once, a failed load retried, the test key,
// the impression event and its six values), rewards (once per request, and after the catalogue's
// indicator has given up), the ad break's timeline 80/82/83/87 s, its taps, a break postponed by
// an interstitial outside it, and the banner helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/ads_world.h"
#include "game/ads/banner_helpers.h"
#include "game/menus/main_menu_manager.h"
#include "game/services/my_analytics.h"
#include "game/stage/beat_manager.h"
#include "game/stage/darg_drop_ui.h"
#include "game/stage/keyboard_play.h"
#include "game/stage/stage_context.h"
#include "game/stage/ui_manager.h"
#include "game/stage/vocel.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/input/input.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game::test {
namespace {

// Length of one step in the worlds start() makes, which run on a 60-per-second fixed time source.
// The timing checks use it as their tolerance, because an event can only be seen on a frame.
constexpr double kFrame = 1.0 / 60.0;

// Tests that need loaded ads begin with startAds(). Those that need no network, a load that fails
// or a banner still loading call start() themselves, and then no impression recorder is set.
class AdServicesTest : public AdsWorldTest {
 protected:
  // Filled by the hook that startAds() sets. It belongs to the fixture and not to the world, so a
  // test that starts a second world must clear it first.
  std::vector<std::vector<AnalyticsParam>> impressions;
  // The extra settings are appended after the defaults of adSettings(), so a name given again,
  // such as the countdown, stands twice in the list with the caller's value last.
  void startAds(std::vector<std::pair<std::string, std::string>> more = {}) {
    start(adSettings(std::move(more)));
    // The shared mediation state belongs to the world, so the hook can only be set once start()
    // has made that world, and it must be set again for each new one.
    AdsMediation::shared(*world).analytics = [this](const std::string& event,
                                                    const std::vector<AnalyticsParam>& params) {
      EXPECT_EQ(event, "ad_impression");
      impressions.push_back(params);
    };
    ASSERT_NE(ads(), nullptr);
    // Waiting for both kinds of ad means that a later refusal to show one comes from the pacing or
    // the settings and not from a load still under way. The wait itself uses game time, so tests
    // go on a little after zero.
    ASSERT_TRUE(until([&] { return network()->isInterstitialReady() && network()->isRewardedVideoAvailable(); }, 5));
  }
  // Takes a time on the world's clock, not a duration. It stops on the first frame at or past t,
  // so up to about a frame late, and returns at once when t has already passed.
  void stepTo(double t) {
    while (now() < t) world->step();
  }
  // The test network offers its close button only after its countdown, 1 s by default, so closing
  // an ad moves game time on. A failed assertion here leaves only this helper, and the calling
  // test carries on.
  void closeAd() {
    ASSERT_TRUE(until([&] { return network()->closeOffered(); }, 10));
    network()->CloseAd();
  }
  const std::string& showing() { return network()->showing(); }
};

// ---------------------------------------------------------------- pacing

TEST_F(AdServicesTest, TheFirstInterstitialComesOnlyAfterTheGapAndTheGapCountsFromTheClose) {
  startAds();
  // With the last show at 0, the first gap runs from the start of the world, which is why even the
  // first request has to wait.
  EXPECT_EQ(AdsMediation::shared(*world).lastTimeShowAds, 0);
  ads()->ShowInterstitialAd();
  EXPECT_EQ(showing(), "");
  // A step is about 0.017 s, so stepping to 29.9 ends before 29.92, still inside the gap, while
  // stepping to 30.05 is certain to be beyond it.
  stepTo(29.9);
  ads()->ShowInterstitialAd();
  EXPECT_EQ(showing(), "") << "30 s since start have not passed";
  stepTo(30.05);
  ads()->ShowInterstitialAd();
  EXPECT_EQ(showing(), "interstitial");
  EXPECT_NEAR(AdsMediation::shared(*world).lastTimeShowAds, 30.05, kFrame);
  ads()->ShowInterstitialAd();  // a second request within the gap
  EXPECT_EQ(impressions.size(), 1u);
  closeAd();
  // The ad shown at about 30.05 closes at least 1 s later, at about 31.05. A gap counted from the
  // show would end near 60.05, but the check at closedAt + 29.9 falls near 60.95 and still expects
  // no ad, so only a gap counted from the close passes.
  const double closedAt = now();
  EXPECT_NEAR(AdsMediation::shared(*world).lastTimeShowAds, closedAt, 1e-3) << "moved again at the close";
  stepTo(closedAt + 29.9);
  ads()->ShowInterstitialAd();
  EXPECT_EQ(showing(), "") << "within 30 s of the close, though more than 30 s after the show";
  stepTo(closedAt + 30.05);
  ads()->ShowInterstitialAd();
  EXPECT_EQ(showing(), "interstitial");
  EXPECT_EQ(impressions.size(), 2u);
}

TEST_F(AdServicesTest, WithAdsOffNoInterstitialAndNoBreakButRewardsStillCome) {
  ConfigHost server;
  ConfigFile off;
  off.ads = "false";
  server.serve("/tkw_data/vrinko_android_v_2_2_config.php", {{200, off.text()}});
  startAds({{"config.host", server.host()}});
  // The reply comes in wall time, so the wait sleeps a millisecond per frame. Without this wait
  // the checks below could run on settings the server has not yet changed.
  ASSERT_TRUE(untilSlowly([this] { return Show::state(*world) == Show::State::Configured; }));
  ASSERT_FALSE(Show::shared(*world).Show_Ads);
  // At 40 s the 30 s gap is long over and an interstitial has loaded, so the setting is the only
  // reason left for showing none.
  stepTo(40);
  ads()->ShowInterstitialAd();
  EXPECT_EQ(showing(), "");
  TimerAds* timer = TimerAds::shared(*world).instant.get();
  ASSERT_NE(timer, nullptr);
  timer->EnableeAdsTimer();
  EXPECT_FALSE(timer->enabled()) << "the break stays off";
  // Longer than the 80 s countdown, so a break that had been started in spite of the setting would
  // have opened its panel by now.
  seconds(100);
  EXPECT_FALSE(shownObject(timer->AdsBreak_Panel));
  int rewards = 0;
  ads()->ShowRewardedInterstitialAd([&] { ++rewards; });
  EXPECT_EQ(showing(), "rewarded_video");
  closeAd();
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdServicesTest, ANewerDelayedRequestReplacesTheEarlierOne) {
  startAds();
  stepTo(40);
  ads()->ShowInterstitialAdTimer(2);
  seconds(1);
  ads()->ShowInterstitialAdTimer(2);
  const double second = now();
  // The first request was due 2 s after it was made, which is 1 s after the second. Looking at 1.5
  // s falls between the two due times, so an ad here could only come from the first request.
  stepTo(second + 1.5);
  EXPECT_EQ(showing(), "") << "the first request was dropped";
  stepTo(second + 2 + 2 * kFrame);
  EXPECT_EQ(showing(), "interstitial");
  closeAd();
  seconds(5);
  EXPECT_EQ(impressions.size(), 1u);
}

// An ad on the stage keeps every key from the stage behind it; Escape is its close button, once
// the countdown offers it.
TEST_F(AdServicesTest, AnAdOnTheStageTakesTheKeys) {
  startAds();
  load("scenes/stage_original.json");
  world->step();
  UiManager* ui = world->findObjectOfType<UiManager>();
  KeyboardPlay* keys = world->findObjectOfType<KeyboardPlay>();
  ASSERT_TRUE(ui && keys);
  stepTo(30.05);
  ads()->ShowInterstitialAd();
  ASSERT_EQ(showing(), "interstitial");
  Input& in = *world->services().get<Input>();
  // The two frames after each key give the stage and the ad time to react before the checks read
  // their state.
  const auto press = [&](Key k) {
    in.injectKey(k);
    world->stepFrames(2);
  };
  const int icon = keys->iconIndex;
  // Seven keys at two frames each take 14 frames, about 0.23 s, well inside the 1 s countdown.
  // Escape comes last and must still find no close button, so a much longer list would need a
  // longer countdown.
  for (Key k : {Key::S, Key::Right, Key::Return, Key::M, Key::Tab, Key::Up, Key::Escape}) {
    press(k);
    EXPECT_FALSE(ui->SettingsPanel.get()->activeInHierarchy()) << keyName(k) << " opened the settings behind the ad";
    EXPECT_EQ(keys->iconIndex, icon) << keyName(k) << " moved the stage's choice";
    EXPECT_FALSE(bool(keys->inHand)) << keyName(k);
    EXPECT_EQ(showing(), "interstitial") << keyName(k) << ": the countdown runs, no way out yet";
  }
  ASSERT_TRUE(until([&] { return network()->closeOffered(); }, 10));
  world->stepFrames(2);
  press(Key::Escape);
  EXPECT_EQ(showing(), "") << "Escape closed the ad once its close button was offered";
  EXPECT_FALSE(ui->SettingsPanel.get()->activeInHierarchy());
}

// The game's fixed ad moments all go through the ad front, which paces them.
TEST_F(AdServicesTest, TheGamesAdMomentsAskTheAdFront) {
  startAds();
  load("scenes/stage_original.json");
  world->step();
  UiManager* ui = world->findObjectOfType<UiManager>();
  BeatManager* clock = world->findObjectOfType<BeatManager>();
  ASSERT_TRUE(ui && clock);
  struct Moment {
    const char* what;
    std::function<void()> call;
  };
  const Moment moments[] = {
      {"the stage's ad moment", [&] { clock->ShowAds(); }},
      {"opening the settings panel", [&] { ui->OpenSettings_Panel(); }},
      {"the switch to horror", [&] { ui->HorrorMode_UI(true); }},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    m.call();
    // In the first round the gap runs from the start of the world. In later rounds the closeAd()
    // of the round before has just moved the last time, so the call is again inside the gap.
    EXPECT_EQ(showing(), "") << "within the gap";
    stepTo(AdsMediation::shared(*world).lastTimeShowAds + 30.1);
    m.call();
    EXPECT_EQ(showing(), "interstitial");
    closeAd();
  }
  // Called once inside the gap and once after it. Only the second call tells anything, since by
  // then the pacing would let an ad through if the panel asked for one.
  ui->OpenSettings_PanelNoAds();
  stepTo(AdsMediation::shared(*world).lastTimeShowAds + 30.1);
  ui->OpenSettings_PanelNoAds();
  EXPECT_EQ(showing(), "") << "the panel's own way in asks for none";
  // A menu destination.
  load("0");
  world->step();
  MainMenuManager* menu = world->findObjectOfType<MainMenuManager>();
  ASSERT_NE(menu, nullptr);
  // The gap is still open, because opening the panel without ads showed nothing and so did not
  // move the last time. The menu therefore gets its ad without another wait.
  menu->Records();
  EXPECT_EQ(showing(), "interstitial");
}

// ---------------------------------------------------------------- the mediation wrapper

TEST_F(AdServicesTest, HandlersAreRegisteredOnceHoweverOftenInitIsAsked) {
  startAds();
  mediation()->Init();
  mediation()->Init();
  AdSdkEvents& e = network()->events();
  // If each Init() added its handlers again, the two extra calls would leave three in every list.
  EXPECT_EQ(e.initializationCompleted.size(), 1u);
  EXPECT_EQ(e.interstitialClosed.size(), 1u);
  EXPECT_EQ(e.rewardedVideoRewarded.size(), 1u);
  EXPECT_EQ(e.impressionDataReady.size(), 1u);
  stepTo(31);
  ads()->ShowInterstitialAd();
  closeAd();
  seconds(1);
  EXPECT_EQ(impressions.size(), 1u) << "one impression, one event";
  EXPECT_EQ(network()->appKey(), "vrinko-desktop");
  // The application's pause reaches the network.
  world->engine().notifyPause(true);
  EXPECT_TRUE(network()->paused());
  world->engine().notifyPause(false);
  EXPECT_FALSE(network()->paused());
}

TEST_F(AdServicesTest, WithTheTestIdTheTestKeyIsUsedForTheRun) {
  startAds({{"ads.useTestId", "true"}});
  EXPECT_EQ(network()->appKey(), "vrinko-desktop-test");
  EXPECT_EQ(mediation()->GetAppKey(), "vrinko-desktop-test");
}

TEST_F(AdServicesTest, AFailedInterstitialLoadIsRetriedUntilOneLoads) {
  // Not startAds(), which waits for a ready interstitial and would fail here, since a fill of 0
  // lets none load.
  start(adSettings({{"ads.test.interstitialFill", "0"}}));
  Log::beginCapture();
  seconds(3);
  const auto failures = [] {
    int n = 0;
    // rfind with position 0 matches only at the start of the text, so this counts the lines that
    // begin with the message, whatever follows it.
    for (const LogLine& l : Log::captured()) n += l.text.rfind("Interstitial On AdLoadFailed.No fill", 0) == 0;
    return n;
  };
  // One load takes 0.2 s and the retry waits 0.3 s: about six in three seconds.
  EXPECT_GE(failures(), 4);
  EXPECT_LE(failures(), 7);
  // The running network takes the new fill without a restart. At worst a retry waits 0.3 s and
  // then loads for 0.2 s, so 1 s is enough.
  network()->interstitialFill = 1;
  EXPECT_TRUE(until([&] { return network()->isInterstitialReady(); }, 1));
  Log::endCapture();
}

TEST_F(AdServicesTest, TheImpressionEventCarriesItsSixValuesInOrder) {
  struct Case {
    const char* revenue;
    double value;
  };
  // A negative revenue is reported as 0, so the event still carries a number as its sixth value.
  for (const Case c : {Case{"0.004", 0.004}, Case{"-1", 0.0}}) {
    SCOPED_TRACE(c.revenue);
    impressions.clear();
    stop();  // a new run for each case
    startAds({{"ads.test.impressionRevenue", c.revenue}});
    Log::beginCapture();
    ads()->ShowRewardedInterstitialAd([] {});
    EXPECT_TRUE(Log::capturedContains("Ad impression Logged ! rewarded_video"));
    Log::endCapture();
    // No frame has run since the request, so the impression is reported at the show and not at the
    // close.
    ASSERT_EQ(impressions.size(), 1u);
    const auto& p = impressions[0];
    ASSERT_EQ(p.size(), 6u);
    const char* names[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "currency", "value"};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(p[i].name, names[i]);
    EXPECT_EQ(p[0].text, AdsMediation::kPlatform);
    EXPECT_EQ(p[1].text, TestAdNetwork::kNetworkName);
    EXPECT_EQ(p[2].text, "test_rewarded_video");
    EXPECT_EQ(p[3].text, "rewarded_video");
    EXPECT_EQ(p[4].text, "USD");
    EXPECT_TRUE(p[5].isNumber);
    EXPECT_DOUBLE_EQ(p[5].number, c.value);
  }
  // An impression without data is no event.
  network()->events().impressionDataReady.invoke(std::nullopt);
  // The list was cleared at the start of the last case, so the one entry is that case's own and
  // the empty impression added nothing.
  EXPECT_EQ(impressions.size(), 1u);
}

// With the analytics front confirmed, an impression is an event of the game's analytics file:
// the six values in order, texts as texts and the revenue as a fractional number.
TEST_F(AdServicesTest, AnImpressionGoesToTheAnalyticsFileOnceTheFrontIsConfirmed) {
  startAds({{"ads.test.impressionRevenue", "0.004"}});
  // Takes away the recorder set by startAds(), so that the impression goes on to the game's own
  // analytics front.
  AdsMediation::shared(*world).analytics = nullptr;
  world->createObject("Analytics")->addComponent<MyAnalytics>();
  ASSERT_TRUE(untilSlowly([this] {
    const MyAnalytics* front = MyAnalytics::shared(*world).myAnalytics.get();
    return front && front->analyticsApp();
  }));
  ads()->ShowRewardedInterstitialAd([] {});

  std::ifstream file(dataDir() / "analytics.jsonl");
  // The ordered type keeps the keys as they stand in the file. The plain json type sorts them by
  // name, and the order check below would then prove nothing.
  std::vector<nlohmann::ordered_json> impressionsSeen;
  for (std::string line; std::getline(file, line);) {
    const auto event = nlohmann::ordered_json::parse(line);
    if (event.value("event", "") == "ad_impression") impressionsSeen.push_back(event["values"]);
  }
  ASSERT_EQ(impressionsSeen.size(), 1u);
  const auto& v = impressionsSeen[0];
  const char* names[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "currency", "value"};
  ASSERT_EQ(v.size(), 6u);
  std::size_t i = 0;
  for (auto it = v.begin(); it != v.end(); ++it, ++i) EXPECT_EQ(it.key(), names[i]);
  EXPECT_EQ(v["ad_source"], TestAdNetwork::kNetworkName);
  EXPECT_EQ(v["ad_format"], "rewarded_video");
  EXPECT_EQ(v["currency"], "USD");
  // A text or a whole number would fail here, before get<double>() could convert a whole number
  // unnoticed.
  ASSERT_TRUE(v["value"].is_number_float());
  EXPECT_DOUBLE_EQ(v["value"].get<double>(), 0.004);
}

// Without an ad network in the settings (the desktop's default) there is no ad front and no ad
// break: every caller skips its ad.
TEST_F(AdServicesTest, WithoutANetworkThereAreNoAdServices) {
  start();
  EXPECT_EQ(AdsController::shared(*world).Instance.get(), nullptr);
  EXPECT_EQ(RewardedAdFront::shared(*world).Instance.get(), nullptr);
  EXPECT_EQ(TimerAds::shared(*world).instant.get(), nullptr);
  EXPECT_EQ(AdBreakTimer::shared(*world).instance.get(), nullptr);
  EXPECT_NE(Show::shared(*world)._instance.get(), nullptr) << "the configuration is read all the same";
  // A network name the game does not know is treated like no name at all.
  restart({{"ads.network", "another"}});
  EXPECT_EQ(AdsController::shared(*world).Instance.get(), nullptr);
}

// ---------------------------------------------------------------- rewards

TEST_F(AdServicesTest, ARewardRunsItsCallbackOnceAndAStrayRewardRunsNothing) {
  startAds();
  int rewards = 0;
  ads()->ShowRewardedInterstitialAd([&] { ++rewards; });
  EXPECT_EQ(rewards, 0) << "not before the video has run";
  // Set before the close, so that the load following this video already fails and the last part of
  // the test finds none ready.
  network()->rewardedFill = 0;  // the next video will not load
  closeAd();
  EXPECT_EQ(rewards, 1);
  network()->events().rewardedVideoRewarded.invoke();  // no request behind it
  EXPECT_EQ(rewards, 1);
  // With no video loaded nothing shows and no callback ever comes.
  seconds(1);
  ASSERT_FALSE(network()->isRewardedVideoAvailable());
  ads()->ShowRewardedInterstitialAd([&] { ++rewards; });
  EXPECT_EQ(showing(), "");
  // Were the refused request kept waiting, its callback would have time to run in these 10 s.
  seconds(10);
  EXPECT_EQ(rewards, 1);
}

// The catalogue's indicator gives up after 2 s; the video runs 3 s and its reward still unlocks.
TEST_F(AdServicesTest, TheRewardArrivingAfterTheIndicatorHidStillUnlocksTheMode) {
  startAds({{"ads.test.countdownSeconds", "3"}});
  load("0");
  RemoteLoadScene::LoadSelectModeScene(*world);
  ASSERT_TRUE(until(
      [&] {
        const RemoteLoadScene* loader = RemoteLoadScene::shared(*world).instance.get();
        return world->activeScene().buildIndex == 1 && loader && !loader->_open;
      },
      10));
  ModSelectionManager* screen = ModSelectionManager::shared(*world).Instant.get();
  ASSERT_NE(screen, nullptr);
  Object* o = Resources::of(*world)->instantiate("ModeButton");
  o->transform().setParent(&screen->parentMode->transform(), false);
  ModeSelect* b = o->getComponent<ModeSelect>();
  // A row that needs a reward and no download, so the button starts locked and one watched video
  // is enough to unlock it.
  ModeSelectData row;
  row.reword = true;
  row.downloadable = false;
  row.modeName = "Ad Locked Stage";
  row.scene = "scenes/stage_original.json";
  b->Init(row);
  ASSERT_FALSE(b->_unlockde);
  b->Click();
  EXPECT_EQ(showing(), "rewarded_video");
  EXPECT_TRUE(b->requesting());
  // After the indicator's 2 s but before the 3 s countdown ends, so the video is still running
  // when the indicator has gone.
  seconds(2.1);
  EXPECT_FALSE(b->requesting()) << "the indicator has hidden";
  EXPECT_FALSE(b->_unlockde);
  closeAd();
  EXPECT_TRUE(b->_unlockde);
  // The unlock is also stored, under the mode's name followed by _unlock.
  EXPECT_EQ(store().getInt("Ad Locked Stage_unlock", 0), 1);
}

// ---------------------------------------------------------------- the ad break

struct Moment {
  // Time on the world's clock, to be compared with t0 plus the expected second.
  double at;
  TimerAds::Phase phase;
  bool panel, spinner, tick, taps;
  std::string status;
  std::string ad;
};

TEST_F(AdServicesTest, TheAdBreakRunsAt80_82_83And87SecondsAndStartsAgain) {
  startAds();
  TimerAds* timer = TimerAds::shared(*world).instant.get();
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->enabled()) << "off until a stage is loaded";
  timer->EnableeAdsTimer();
  const double t0 = now();
  std::vector<Moment> changes;
  Moment last{};
  // Starting from the counting phase with no ad means the first frame does not count as a change.
  last.phase = TimerAds::Phase::Counting;
  const auto group = [&] { return timer->AdsBreak_Panel->getComponent<CanvasGroup>(); };
  while (now() < t0 + 88) {
    world->step();
    Moment m{now(),
             timer->phase(),
             shownObject(timer->AdsBreak_Panel),
             shownObject(timer->Spinner),
             shownObject(timer->Tick),
             group()->interactable,
             timer->Ads_Status->text,
             showing()};
    // Only a new phase or a new ad makes an entry. The test leaves the interstitial open, since
    // closing it would add a fifth entry to the four expected.
    if (m.phase != last.phase || m.ad != last.ad) changes.push_back(m);
    last = m;
  }
  ASSERT_EQ(changes.size(), 4u);
  // Each phase begins on the first frame past its deadline and counts its own length from that
  // frame: a frame late at most per phase so far.
  const auto near = [&](double got, double want, int phases) {
    // For example, at 83 with two phases the frame must lie between t0 + 83 and t0 + 83.05, three
    // frames of 1/60 s.
    EXPECT_GE(got, t0 + want);
    EXPECT_LE(got, t0 + want + (phases + 1) * kFrame);
  };
  // 80 s: the panel, waiting, taking no taps.
  near(changes[0].at, 80, 1);
  EXPECT_EQ(changes[0].phase, TimerAds::Phase::Waiting);
  EXPECT_TRUE(changes[0].panel);
  EXPECT_TRUE(changes[0].spinner);
  EXPECT_FALSE(changes[0].tick);
  EXPECT_FALSE(changes[0].taps);
  EXPECT_EQ(changes[0].status, "Please Wait...");
  EXPECT_EQ(changes[0].ad, "");
  // 82 s: the interstitial.
  near(changes[1].at, 82, 2);
  EXPECT_EQ(changes[1].ad, "interstitial");
  // 83 s: done, with the tick, taking taps.
  near(changes[2].at, 83, 2);
  EXPECT_EQ(changes[2].phase, TimerAds::Phase::Done);
  EXPECT_FALSE(changes[2].spinner);
  EXPECT_TRUE(changes[2].tick);
  EXPECT_TRUE(changes[2].taps);
  EXPECT_EQ(changes[2].status, "Done!  Tap to Close.");
  // 87 s: closed, and the countdown starts again from the close.
  near(changes[3].at, 87, 3);
  EXPECT_EQ(changes[3].phase, TimerAds::Phase::Counting);
  EXPECT_FALSE(changes[3].panel);
  // Had the interstitial at about 82 s moved the deadline, it would stand near t0 + 162. Counted
  // from the close at 87 s it is near t0 + 167.
  EXPECT_NEAR(timer->deadline(), changes[3].at + 80, 1e-9) << "the ad inside the break postponed nothing";
  EXPECT_TRUE(timer->enabled());
}

TEST_F(AdServicesTest, TheBreakPanelTakesATapOnlyWhenDone) {
  startAds();
  TimerAds* timer = TimerAds::shared(*world).instant.get();
  timer->EnableeAdsTimer();
  Button* panel = timer->AdsBreak_Panel->getComponent<Button>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(until([&] { return timer->phase() == TimerAds::Phase::Waiting; }, 90));
  EXPECT_FALSE(panel->isInteractable());
  ASSERT_TRUE(until([&] { return timer->phase() == TimerAds::Phase::Done; }, 5));
  EXPECT_TRUE(panel->isInteractable());
  panel->onClick.invoke();  // the tap
  EXPECT_EQ(timer->phase(), TimerAds::Phase::Counting);
  EXPECT_FALSE(shownObject(timer->AdsBreak_Panel));
  // The tap closes the panel early, and the next 80 s run from the tap and not from the time the
  // panel would have closed by itself.
  EXPECT_NEAR(timer->deadline(), now() + 80, 1e-9);
}

TEST_F(AdServicesTest, AnInterstitialOutsideABreakPostponesTheNextBreak) {
  startAds();
  TimerAds* timer = TimerAds::shared(*world).instant.get();
  timer->EnableeAdsTimer();
  const double t0 = now();
  stepTo(40);
  ads()->ShowInterstitialAd();  // say, the settings panel opening
  ASSERT_EQ(showing(), "interstitial");
  const double shownAt = now();
  // The break's countdown restarts at the show, unlike the interstitial gap, which is moved again
  // at the close. Shown at about 40 s, the ad puts the next break at about 120 s.
  EXPECT_NEAR(timer->deadline(), shownAt + 80, 1e-9);
  closeAd();
  stepTo(t0 + 81);
  EXPECT_EQ(timer->phase(), TimerAds::Phase::Counting) << "no break at the old time";
  ASSERT_TRUE(until([&] { return timer->phase() == TimerAds::Phase::Waiting; }, 60));
  EXPECT_GE(now(), shownAt + 80);
  EXPECT_LE(now(), shownAt + 80 + 2 * kFrame);
}

TEST_F(AdServicesTest, SwitchingTheTimerOffClosesARunningBreak) {
  startAds();
  TimerAds* timer = TimerAds::shared(*world).instant.get();
  timer->EnableeAdsTimer();
  ASSERT_TRUE(until([&] { return timer->phase() == TimerAds::Phase::Waiting; }, 90));
  timer->DesableAdsTimer();
  EXPECT_FALSE(shownObject(timer->AdsBreak_Panel));
  EXPECT_FALSE(timer->enabled());
  // Long enough for two whole rounds of 80 s and a break, so neither the break cut short nor a new
  // one opens the panel.
  seconds(200);
  EXPECT_FALSE(shownObject(timer->AdsBreak_Panel));
}

// An ad that covers the stage in the middle of a drag ends the drag there and then: the icon is
// back in the tray, whole and opaque, and letting go afterwards over a slot places nothing.
TEST_F(AdServicesTest, AnAdCoveringTheStageCancelsTheDragInProgress) {
  struct Cover {
    const char* what;
    std::function<bool()> cover;  // false when the ad did not come
  };
  startAds();
  ConsentManager* consent = world->findObjectOfType<ConsentManager>();
  ASSERT_TRUE(consent && !consent->agreeButton.empty());
  consent->agreeButton.front()->onClick.invoke();  // the first start's question, answered
  load("scenes/stage_original.json");
  world->step();
  TimerAds* timer = TimerAds::shared(*world).instant.get();
  ASSERT_NE(timer, nullptr);
  const Cover covers[] = {
      {"the ad break's panel",
       [&] {
         timer->EnableeAdsTimer();
         // Returns as the panel opens, 2 s before the break's own interstitial, so in this case
         // the panel alone covers the stage.
         return until([&] { return timer->phase() == TimerAds::Phase::Waiting; }, 90);
       }},
      {"an interstitial",
       [&] {
         stepTo(AdsMediation::shared(*world).lastTimeShowAds + 30.1);
         ads()->ShowInterstitialAd();
         return showing() == "interstitial";
       }},
  };
  Input& input = *world->services().get<Input>();
  for (const Cover& c : covers) {
    SCOPED_TRACE(c.what);
    DargDropUI* icon = world->findObjectOfType<DargDropUI>();
    Vocel* slot = world->findObjectOfType<Vocel>();
    ASSERT_TRUE(icon && slot);
    const std::optional<Rect> iconRect = host().screenRect(icon->object());
    const std::optional<Rect> slotRect = host().screenRect(slot->object());
    ASSERT_TRUE(iconRect && slotRect);
    // Read before the pointer goes down, because the drag moves the icon.
    const Vec3 home = icon->transform().localPosition();
    const Vec2 from = iconRect->center(), to = slotRect->center();
    input.injectPointerDown(from);
    world->step();
    // Five moves of a tenth each leave the pointer halfway to the slot, so the ad arrives in the
    // middle of the drag and not over a place where the icon could land.
    for (int i = 1; i <= 5; ++i) {
      input.injectPointerMove(from + (to - from) * (static_cast<float>(i) / 10.0f));
      world->step();
    }
    ASSERT_TRUE(StageContext::of(*world).IsDragging) << "the drag is under way";
    ASSERT_TRUE(c.cover());
    world->step();
    EXPECT_FALSE(StageContext::of(*world).IsDragging);
    EXPECT_EQ(icon->transform().localPosition(), home) << "back in the tray";
    EXPECT_FLOAT_EQ(icon->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(icon->canvasGroup->blocksRaycasts);
    // The pointer is still down as far as the input knows. Moving it on to the slot and letting go
    // there is what would place the icon if the drag had survived.
    input.injectPointerMove(to);
    world->step();
    input.injectPointerUp();
    world->stepFrames(3);
    EXPECT_FALSE(slot->ImOccupied) << "the release under the ad places nothing";
    EXPECT_EQ(StageContext::of(*world).ActiveCount, 0);
    if (showing() == "interstitial") closeAd();
    // The next round needs the stage uncovered and no countdown running that could open the panel
    // during its drag.
    timer->DesableAdsTimer();
  }
}

// The banner is on from the network's start until a screen hides it; a screen that hid it
// before it had loaded keeps it hidden.
TEST_F(AdServicesTest, TheBannerFollowsTheScreensSwitch) {
  start(adSettings());
  Object* menu = world->createObject("Menu");
  // The object is kept inactive until its switch is set, because the component applies its setting
  // when the object becomes active.
  menu->setActive(false);
  menu->addComponent<ShowAndHideBanner>()->showBanner = false;
  menu->setActive(true);
  // The second run expects a banner within the same 2 s, so this is long enough for one to have
  // loaded.
  seconds(2);
  EXPECT_FALSE(network()->bannerShown()) << "loaded after the menu asked for none";
  restart(adSettings());
  ASSERT_TRUE(until([&] { return network()->bannerShown(); }, 2));
  Object* screen = world->createObject("Screen");
  screen->setActive(false);
  screen->addComponent<ShowAndHideBanner>()->showBanner = false;
  screen->setActive(true);
  EXPECT_FALSE(network()->bannerShown());
  // Changing the field alone is not enough: the object is switched off and on again so that the
  // new value is applied.
  screen->setActive(false);
  screen->getComponent<ShowAndHideBanner>()->showBanner = true;
  screen->setActive(true);
  EXPECT_TRUE(network()->bannerShown());
}

// Playing screens carry the banner, menu screens hide it, whichever screen came before.
TEST_F(AdServicesTest, EveryShippedScreenSetsTheBanner) {
  start(adSettings());
  ASSERT_TRUE(until([&] { return network()->bannerShown(); }, 5));
  // The expected values alternate, and the banner is on before the first row, so each screen has
  // to change what the one before it left.
  const std::pair<const char*, bool> screens[] = {
      {"scenes/main_menu.json", false},        {"scenes/stage_original.json", true},
      {"scenes/mode_catalogue.json", false},   {"scenes/soundboard_cute.json", true},
      {"scenes/soundboard_selection.json", false}, {"scenes/soundboard_dark.json", true},
      {"scenes/saved_beats.json", false},
  };
  for (const auto& [scene, shown] : screens) {
    load(scene);
    world->step();
    EXPECT_EQ(network()->bannerShown(), shown) << scene;
  }
}

class SafeBannerTest : public AdsWorldTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SafeBannerTest, ShowsItsStripOnlyOnScreensThatAreNotWide) {
  // The size must be set before start(), which copies it into the engine's setup.
  width = GetParam().first;
  height = GetParam().second;
  start();
  load("0");
  world->step();
  Object* strip = world->createObject("Strip");
  // Starts hidden, so a strip that is active at the end was switched on by the component.
  strip->setActive(false);
  Object* holder = world->createObject("Holder");
  holder->setActive(false);
  holder->addComponent<ShowSafeBanner>()->Banner = strip;
  holder->setActive(true);
  // The cast keeps the fraction: 720 by 480 gives 1.5, which is wide, where whole-number division
  // would give 1. Of the four sizes only 640 by 480, about 1.33, is narrow enough for the strip.
  const bool narrow = static_cast<double>(width) / height <= 1.45;
  EXPECT_EQ(strip->activeSelf(), narrow);
}

INSTANTIATE_TEST_SUITE_P(Screens, SafeBannerTest,
                         ::testing::Values(std::pair{640, 480}, std::pair{720, 480}, std::pair{640, 360},
                                           std::pair{800, 360}));

}  // namespace
}  // namespace vrinko::game::test

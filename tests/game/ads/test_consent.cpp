// Data consent: the panel at the first start with the flag granted until the player answers,
// each answer stored under "UserOptedOut" and passed to the network, and at later starts the
// stored answer applied before the initialisation runs, with the panel hidden (only 1 opts out).
#include <gtest/gtest.h>

#include <optional>

#include "ads/ads_world.h"
#include "vrinko/core/log.h"
#include "vrinko/ui/button.h"

namespace vrinko::game::test {
namespace {

class ConsentTest : public AdsWorldTest {
 protected:
  ConsentManager* consent() { return ads() ? ads()->consentManager.get() : nullptr; }
  void tap(bool agree) {
    const auto& buttons = agree ? consent()->agreeButton : consent()->disagreeButton;
    ASSERT_EQ(buttons.size(), 1u);
    buttons[0]->onClick.invoke();
  }
};

TEST_F(ConsentTest, FirstStartAsksAndEachAnswerIsStoredAndApplied) {
  start(adSettings());
  ASSERT_NE(consent(), nullptr);
  EXPECT_TRUE(shownObject(consent()->consentPanel));
  EXPECT_EQ(network()->consent(), std::optional<bool>(true)) << "granted until the player answers";
  EXPECT_FALSE(store().has(ConsentManager::kKey));
  Log::beginCapture();
  tap(false);
  EXPECT_TRUE(Log::capturedContains("Opted Out True"));
  Log::endCapture();
  EXPECT_FALSE(shownObject(consent()->consentPanel));
  EXPECT_EQ(store().getInt(ConsentManager::kKey, -1), 1);
  EXPECT_EQ(network()->consent(), std::optional<bool>(false));
  EXPECT_TRUE(mediation()->initRan());

  // The next start: no panel, and the stored answer reaches the network.
  restart(adSettings());
  EXPECT_FALSE(shownObject(consent()->consentPanel));
  EXPECT_EQ(network()->consent(), std::optional<bool>(false));
  EXPECT_TRUE(mediation()->initRan());
}

TEST_F(ConsentTest, OnlyAStoredOneOptsOut) {
  struct Case {
    std::optional<int> stored;
    bool panel;
    bool granted;
  };
  const Case cases[] = {
      {std::nullopt, true, true}, {0, false, true}, {1, false, false}, {2, false, true}, {-1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
    restart();  // no ads: only the store is touched
    store().deleteAll();
    if (c.stored) store().setInt(ConsentManager::kKey, *c.stored);
    store().save();
    Log::beginCapture();
    restart(adSettings());
    EXPECT_EQ(Log::capturedContains("Consent already chosen"), c.stored.has_value());
    Log::endCapture();
    EXPECT_EQ(shownObject(consent()->consentPanel), c.panel);
    EXPECT_EQ(network()->consent(), std::optional<bool>(c.granted));
  }
}

// An answer can be changed while the panel is up; the initialisation it carries runs once.
TEST_F(ConsentTest, TapsInARowEachStoreTheirAnswer) {
  start(adSettings());
  tap(true);
  EXPECT_EQ(store().getInt(ConsentManager::kKey, -1), 0);
  EXPECT_EQ(network()->consent(), std::optional<bool>(true));
  tap(false);
  EXPECT_EQ(store().getInt(ConsentManager::kKey, -1), 1);
  EXPECT_EQ(network()->consent(), std::optional<bool>(false));
  EXPECT_EQ(network()->events().initializationCompleted.size(), 1u);
}

}  // namespace
}  // namespace vrinko::game::test

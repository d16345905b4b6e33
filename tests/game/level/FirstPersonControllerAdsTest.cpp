// The ad requests a level makes: the hidden banner at set-up, the repeating interstitial in game
// time, the requests of the task panel and the scene changes, and the remote switch.

#include "tests/game/level/FirstPersonControllerTest.h"

namespace sneak::testing {
namespace {

// Plays levels in simulated time and compares the number of ad requests with what the level's
// clock, task panel and scene changes should have caused. The repeating interstitial first comes
// at 80 seconds of game time and then every 240 seconds, and stopped time delays it. Tests that
// expect requests start the ad manager before loading the level.
TEST_F(FirstPersonControllerTest, ATenMinuteLevelAsksForAnInterstitialAt80And320And560Seconds) {
    startAdManager();
    fx->frameTime = 0.05f;
    ASSERT_TRUE(fx->loadLevel(3));
    EXPECT_EQ(ads.zendra.count("hideBanner"), 1);
    EXPECT_EQ(adState().Instance->BannerHidden, 1);

    struct Mark {
        double at;
        int requests;
    } marks[] = {{79.9, 0}, {80.1, 1}, {319.9, 1}, {320.1, 2}, {559.9, 2}, {560.1, 3}, {600.0, 3}};
    // The count starts at one frame, not zero, so the first stretch is 79.9 - 0.05 = 79.85
    // seconds.
    double elapsed = fx->frameTime;
    for (const Mark& m : marks) {
        fx->stepSeconds(m.at - elapsed);
        elapsed = m.at;
        EXPECT_EQ(interstitials(), m.requests) << "at " << m.at << " s";
    }
    EXPECT_EQ(rewardedAds(), 0);
}

TEST_F(FirstPersonControllerTest, ThirtySecondsOnTheTaskPanelMoveTheFirstInterstitialTo110Seconds) {
    startAdManager();
    fx->frameTime = 0.05f;
    ASSERT_TRUE(fx->loadLevel(5));
    fx->stepSeconds(70.0);
    player().OpenTasks();
    // Time stands still on the panel: 70 seconds have been played, so 10 are still to go after it
    // closes.
    fx->stepSeconds(30.0);
    EXPECT_EQ(interstitials(), 0);
    player().CloseTasks();
    EXPECT_EQ(interstitials(), 1); // closing the panel asks for one itself
    fx->stepSeconds(9.8);
    EXPECT_EQ(interstitials(), 1);
    // 9.8 + 0.4 = 10.2 seconds after closing, just past the 80 seconds of game time.
    fx->stepSeconds(0.4);
    EXPECT_EQ(interstitials(), 2);
}

TEST_F(FirstPersonControllerTest, TheRemoteSwitchStopsEveryInterstitialButNotTheRewardedAd) {
    for (bool switchedOff : {false, true}) {
        SCOPED_TRACE(switchedOff ? "switched off" : "ads on");
        restart();
        startAdManager();
        ASSERT_TRUE(fx->loadLevel(2));
        adState().AdsSwitchedOff = switchedOff;
        // The expected totals are multiples of this: 1, 2, 3 and 4 requests with ads on, and 0
        // throughout when switched off.
        const int each = switchedOff ? 0 : 1;

        player().OpenTasks();
        player().CloseTasks();
        EXPECT_EQ(interstitials(), each);
        player().Show();
        EXPECT_EQ(interstitials(), 2 * each);
        player().RestartGame();
        EXPECT_EQ(interstitials(), 3 * each);
        // Lets the restarted scene take over before player() is used again.
        fx->step();

        player().LoadNextLevel();
        EXPECT_EQ(rewardedAds(), 1);
        fx->step();
        ASSERT_EQ(fx->engine().activeScene().name(), "3");

        EXPECT_EQ(adState().Instance->BannerHidden, 1);
        player().GoToMenu();
        EXPECT_EQ(interstitials(), 4 * each);
        // The manager itself keeps the banner off while switched off; otherwise it comes back.
        EXPECT_EQ(adState().Instance->BannerHidden, switchedOff ? 1 : 0);
        EXPECT_EQ(rewardedAds(), 1);
    }
}

TEST_F(FirstPersonControllerTest, WithoutAnAdManagerALevelSaysSoOnceAndAsksForNothing) {
    ASSERT_EQ(adState().Instance, nullptr);
    fx->frameTime = 0.05f;
    ASSERT_TRUE(fx->loadLevel(7));
    player().OpenTasks();
    player().CloseTasks();
    // Runs past the 80-second mark, so the repeating request falls due as well. However many
    // occasions there are, the notice is logged once.
    fx->stepSeconds(90.0);
    player().LoadNextLevel();
    player().GoToMenu();
    EXPECT_EQ(fx->log().count("No ad manager is running (a level started without the menu): the level makes no ad "
                              "requests"),
              1);
    EXPECT_TRUE(ads.zendra.calls.empty());
    EXPECT_TRUE(ads.kestro.calls.empty());
}

} // namespace
} // namespace sneak::testing

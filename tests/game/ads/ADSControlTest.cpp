#include "game/ads/ADSControl.h"

#include "game/ads/AdManagerState.h"

#include "engine/adnet/AdNetworks.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/net/LocalHttpServer.h"
#include "tests/support/RecordingAdNetworks.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace sneak {
namespace {

using test::LocalHttpServer;
using testing::RecordingAdNetworks;
using testing::SceneFixture;

const std::string kInter = "Android_Interstitial";
const std::string kRewarded = "Android_Rewarded";

// A manager on a root object in an empty scene, with the recording networks.
class ADSControlTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void TearDown() override { fixture.reset(); }

    /// A fresh engine (the old one goes first: log captures nest) whose run names `switchPage`.
    void restart(ServiceOptions options = {}) {
        fixture.reset();
        fixture = std::make_unique<SceneFixture>(
            [this](Engine& e) {
                ADSControl::registerType(e.registry());
                e.addService(std::make_unique<AdManagerState>(switchPage));
                ads.install(e);
            },
            options);
    }
    /// The manager's page has been read: "off" from a real server on this machine.
    void switchOffFromThePage() {
        stepUntilFetched();
        ASSERT_TRUE(adState().AdsSwitchedOff);
    }
    /// At most one network's banner is on screen (a live Kestro view counts as shown or loading).
    bool atMostOneBanner() const { return !(ads.zendra.bannerVisible && ads.kestro.liveBannerViews > 0); }

    Engine& engine() { return fixture->engine(); }
    LogCapture& log() { return fixture->log(); }
    PrefsStore& prefs() { return *engine().service<PrefsStore>(); }
    AdManagerState& adState() { return *engine().service<AdManagerState>(); }

    /// Adds a manager and runs its creation step and first frame.
    ADSControl& startManager() {
        ADSControl& m = engine().activeScene().createObject("Ads").addComponent<ADSControl>();
        fixture->step();
        return m;
    }
    void clearCalls() {
        ads.zendra.clear();
        ads.kestro.clear();
        log().clear();
    }
    /// Frames until the switch page request has finished and its sequence has read it.
    void stepUntilFetched() {
        HttpClient& http = *engine().service<HttpClient>();
        for (int i = 0; i < 400 && http.requestsInFlight() > 0; ++i) {
            http.waitForActivity(20);
            fixture->step();
        }
        fixture->step(2);
    }

    /// Refused at once by the address rule: no network traffic unless a test serves a page.
    std::string switchPage = "http://switch.invalid/";
    RecordingAdNetworks ads; // outlives the fixture's engine
    std::unique_ptr<SceneFixture> fixture;
};

TEST_F(ADSControlTest, FirstFrameInitialisesBothNetworksLoadsEveryPlacementAndAsksForABanner) {
    ADSControl& m = startManager();
    EXPECT_EQ(adState().Instance, &m);
    EXPECT_EQ(&m.gameObject().scene(), &engine().persistentScene());
    EXPECT_EQ(ads.zendra.calls,
              (std::vector<std::string>{"initialize 4871243 live", "load Android_Interstitial", "load Android_Rewarded",
                                        "loadBanner Banner_Android", "setBannerPosition 3"}));
    // The Zendra banner has not loaded yet, so ShowBanner falls back to a Kestro banner view.
    EXPECT_EQ(ads.kestro.calls,
              (std::vector<std::string>{"setRaiseAdEventsOnMainThread true", "initialize",
                                        "loadInterstitial kestro-interstitial-sneak-android [zendra-kestro-sample]",
                                        "createBannerView kestro-banner-sneak-android 320x50 4",
                                        "banner.loadAd [zendra-kestro-sample]"}));
    for (const char* line : {"Loading Ad: Android_Interstitial", "Loading Ad: Android_Rewarded",
                             "Loading the interstitial ad.", "Creating banner view", "Loading banner ad."})
        EXPECT_EQ(log().count(LogLevel::Info, line), 1) << line;
    EXPECT_EQ(m.BannerHidden, 0);

    ads.zendra.finishInitialization(true);
    EXPECT_EQ(log().count(LogLevel::Info, "Zendra Ads initialization complete."), 1);
    ads.zendra.finishInitialization(false);
    EXPECT_EQ(log().count(LogLevel::Info, "Zendra Ads Initialization Failed: INVALID_ARGUMENT - The game id is empty"),
              1);
}

TEST_F(ADSControlTest, AManagerInALaterSceneRemovesItselfAndTheFirstStaysInUse) {
    ADSControl& first = startManager();
    const std::string scene = R"({"objects": [{"id": "ads", "name": "Ads", "components": [{"type": "ADSControl"}]}]})";
    ASSERT_TRUE(fixture->loadJson(scene, "LevelSelect"));
    clearCalls();
    fixture->step(2);

    EXPECT_EQ(adState().Instance, &first);
    GameObject* copyObject = fixture->find("Ads");
    ASSERT_NE(copyObject, nullptr);
    EXPECT_EQ(copyObject->getComponent<ADSControl>(), nullptr); // the behaviour went, its object stays
    EXPECT_TRUE(ads.zendra.calls.empty());
    EXPECT_TRUE(ads.kestro.calls.empty());
    EXPECT_EQ(engine().service<HttpClient>()->requestsInFlight(), 0u);
}

TEST_F(ADSControlTest, ALaterManagerReadsNoAnswerEvenOneThatIsThereAtOnce) {
    // The address is refused before any traffic, so each request is finished the moment it is made.
    const std::string refused =
        "'http://switch.invalid/' is refused: only https addresses (or http to this machine) are fetched";
    ADSControl& first = startManager();
    fixture->step();
    EXPECT_EQ(log().count(LogLevel::Info, refused), 1);
    // The flag belongs to the manager in use from here on.
    adState().AdsSwitchedOff = true;

    const std::string scene = R"({"objects": [{"id": "ads", "name": "Ads", "components": [{"type": "ADSControl"}]}]})";
    ASSERT_TRUE(fixture->loadJson(scene, "LevelSelect"));
    fixture->step(3);
    EXPECT_EQ(adState().Instance, &first);
    EXPECT_EQ(log().count(LogLevel::Info, refused), 1);
    EXPECT_TRUE(adState().AdsSwitchedOff);
}

TEST(ADSControlWithoutServicesTest, AManagerMissingTheAdNetworksOrTheAdStateRemovesItselfWithoutAFrameOfWork) {
    struct Case {
        bool networks;
        bool state;
        const char* error;
    };
    const Case cases[] = {
        {false, true, "ADSControl on 'Ads' has no ad networks (the AdNetworks service is missing); it removes itself"},
        {true, false, "ADSControl on 'Ads' has no ad state (the AdManagerState service is missing); it removes itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        RecordingAdNetworks ads; // outlives the engine
        LogCapture cap;
        Engine engine;
        ADSControl::registerType(engine.registry());
        if (c.networks) ads.install(engine);
        AdManagerState* state = c.state ? &engine.addService(std::make_unique<AdManagerState>()) : nullptr;
        engine.activeScene().createObject("Ads").addComponent<ADSControl>();
        engine.step(1.0f / 60.0f);
        engine.step(1.0f / 60.0f);
        EXPECT_EQ(cap.count(LogLevel::Error, c.error), 1);
        if (state) {
            EXPECT_EQ(state->Instance, nullptr);
        }
        GameObject* object = engine.activeScene().find("Ads");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getComponent<ADSControl>(), nullptr);
        EXPECT_TRUE(ads.zendra.calls.empty());
        EXPECT_TRUE(ads.kestro.calls.empty());
    }
}

TEST_F(ADSControlTest, LoadFailuresAreRetriedAfterDoublingDelaysAndASuccessResetsThem) {
    startManager();
    // Each failure's reload comes after 2, 4, 8, 16, 32, 64, 64 s of game time.
    for (float delay : {2.f, 4.f, 8.f, 16.f, 32.f, 64.f, 64.f}) {
        ads.zendra.clear();
        ads.zendra.failToLoad(kInter, ZendraLoadError::NoFill, "No fill");
        fixture->stepSeconds(delay - 0.1);
        EXPECT_EQ(ads.zendra.count("load " + kInter), 0) << delay;
        fixture->stepSeconds(0.2);
        EXPECT_EQ(ads.zendra.count("load " + kInter), 1) << delay;
    }
    EXPECT_EQ(log().count(LogLevel::Info, "Error loading Ad Unit: Android_Interstitial - NO_FILL - No fill"), 7);
    EXPECT_EQ(ads.zendra.count("load " + kRewarded), 0);

    ads.zendra.loaded(kInter);
    ads.zendra.clear();
    ads.zendra.failToLoad(kInter);
    fixture->stepSeconds(2.1);
    EXPECT_EQ(ads.zendra.count("load " + kInter), 1);

    // The rewarded placement keeps its own count.
    ads.zendra.clear();
    ads.zendra.failToLoad(kRewarded, ZendraLoadError::Timeout, "slow");
    fixture->stepSeconds(2.1);
    EXPECT_EQ(ads.zendra.count("load " + kRewarded), 1);
    EXPECT_EQ(log().count("Error loading Ad Unit: Android_Rewarded - TIMEOUT - slow"), 1);
}

TEST_F(ADSControlTest, AnInterstitialZendraCannotShowFallsBackToKestro) {
    ADSControl& m = startManager();
    clearCalls();

    // Kestro has none loaded yet: the error line, and nothing shows.
    m.ShowSimpleAd();
    EXPECT_EQ(log().count(LogLevel::Info, "Showing Ad: Android_Interstitial"), 1);
    EXPECT_EQ(ads.zendra.calls, std::vector<std::string>{"show Android_Interstitial"});
    ads.zendra.showFailure(kInter, ZendraShowError::NotReady, "not ready");
    EXPECT_EQ(log().count(LogLevel::Info, "Error showing Ad Unit Android_Interstitial: NOT_READY - not ready"), 1);
    EXPECT_EQ(log().count(LogLevel::Error, "Interstitial ad is not ready yet."), 1);
    EXPECT_EQ(ads.kestro.count("interstitial.show"), 0);

    // Once Kestro's interstitial has loaded, the fallback shows it; closing it loads the next.
    ads.kestro.interstitialLoads({"resp-7", "FakeAdapter"});
    EXPECT_EQ(log().count("Interstitial ad loaded with response : Response ID: resp-7, Adapter: FakeAdapter"), 1);
    m.ShowSimpleAd();
    ads.zendra.showFailure(kInter);
    EXPECT_EQ(log().count(LogLevel::Info, "Showing interstitial ad."), 1);
    EXPECT_EQ(ads.kestro.count("interstitial.show"), 1);
    ads.kestro.clear();
    ads.kestro.closeInterstitial();
    EXPECT_EQ(log().count("Interstitial Ad full screen content closed."), 1);
    EXPECT_EQ(ads.kestro.calls,
              (std::vector<std::string>{"interstitial.destroy",
                                        "loadInterstitial kestro-interstitial-sneak-android [zendra-kestro-sample]"}));

    // A failed Kestro load is logged (a no-fill, the usual answer, at info only) and not retried; a
    // failure to open loads again.
    ads.kestro.clear();
    ads.kestro.interstitialFailsToLoad();
    EXPECT_EQ(
        log().count(
            LogLevel::Info,
            "interstitial ad failed to load an ad with error : Code: 3, Domain: com.kestro.ads, Message: No fill."),
        1);
    m.LoadInterstitialAd();
    ads.kestro.interstitialFailsToLoad({0, "com.kestro.ads", "Internal error."});
    EXPECT_EQ(log().count(LogLevel::Error, "interstitial ad failed to load an ad with error : Code: 0, Domain: "
                                           "com.kestro.ads, Message: Internal error."),
              1);
    ads.kestro.clear();
    fixture->stepSeconds(5);
    EXPECT_TRUE(ads.kestro.calls.empty());

    ads.kestro.clear();
    m.LoadInterstitialAd();
    ads.kestro.interstitialLoads();
    ads.kestro.interstitialFailsToOpen({1, "com.kestro.ads", "The ad has already been shown."});
    EXPECT_EQ(log().count(LogLevel::Error, "Interstitial ad failed to open full screen content with error : Code: 1, "
                                           "Domain: com.kestro.ads, Message: The ad has already been shown."),
              1);
    EXPECT_EQ(ads.kestro.countStarting("loadInterstitial"), 2);

    // A Zendra interstitial that was shown loads its placement again.
    ads.zendra.clear();
    m.ShowSimpleAd();
    ads.zendra.showComplete(kInter, ZendraShowCompletionState::Completed);
    EXPECT_EQ(ads.zendra.calls, (std::vector<std::string>{"show Android_Interstitial", "load Android_Interstitial"}));
}

TEST_F(ADSControlTest, ARewardedVideoFallsBackToTheInterstitialAndOnlyAWatchedOneReloadsItself) {
    ADSControl& m = startManager();
    clearCalls();
    m.ShowRewardAd();
    EXPECT_EQ(ads.zendra.calls, std::vector<std::string>{"show Android_Rewarded"});
    ads.zendra.showFailure(kRewarded, ZendraShowError::NotReady, "not ready");
    EXPECT_EQ(log().count("Error showing Ad Unit Android_Rewarded: NOT_READY - not ready"), 1);
    EXPECT_EQ(log().count("Showing Ad: Android_Interstitial"), 1);
    EXPECT_EQ(ads.zendra.calls, (std::vector<std::string>{"show Android_Rewarded", "show Android_Interstitial"}));

    struct Case {
        ZendraShowCompletionState state;
        const char* reload;
        bool completedLine;
    };
    const Case cases[] = {
        {ZendraShowCompletionState::Completed, "load Android_Rewarded", true},
        {ZendraShowCompletionState::Skipped, "load Android_Interstitial", false}, // the rewarded is not reloaded
        {ZendraShowCompletionState::Unknown, "load Android_Interstitial", false},
    };
    for (const Case& c : cases) {
        clearCalls();
        m.ShowRewardAd();
        ads.zendra.showComplete(kRewarded, c.state);
        EXPECT_EQ(ads.zendra.calls, (std::vector<std::string>{"show Android_Rewarded", c.reload}));
        EXPECT_EQ(log().count("Zendra Ads Rewarded Ad Completed"), c.completedLine ? 1 : 0);
    }
}

TEST_F(ADSControlTest, AdsRemovedSilencesTheGuardedEntriesButNotTheRewardedAd) {
    prefs().setInt("AdsRemoved", 1);
    ADSControl& m = startManager();
    // The first frame's ShowBanner clears BannerHidden but loads no Kestro banner.
    EXPECT_EQ(m.BannerHidden, 0);
    EXPECT_EQ(ads.kestro.countStarting("createBannerView"), 0);
    clearCalls();

    m.ShowSimpleAd();
    m.ShowRewardedVideo();
    m.ShowBanner();
    EXPECT_TRUE(ads.zendra.calls.empty());
    EXPECT_TRUE(ads.kestro.calls.empty());

    m.ShowRewardAd();
    EXPECT_EQ(ads.zendra.calls, std::vector<std::string>{"show Android_Rewarded"});

    // A Zendra banner that loads is not shown, and its error does not fall back to Kestro.
    ads.zendra.bannerLoadSucceeds();
    EXPECT_EQ(ads.zendra.count("showBanner Banner_Android"), 0);
    EXPECT_EQ(log().count("Banner loaded"), 1);
    ads.zendra.bannerLoadFails("No fill");
    EXPECT_EQ(log().count("Banner Error: No fill"), 1);
    EXPECT_TRUE(ads.kestro.calls.empty());
}

TEST_F(ADSControlTest, AHiddenBannerStaysHiddenWhenItsLoadEndsUntilShowBanner) {
    ADSControl& m = startManager();
    clearCalls();
    m.HideBanner();
    EXPECT_EQ(m.BannerHidden, 1);
    EXPECT_EQ(ads.zendra.calls, std::vector<std::string>{"hideBanner"});
    EXPECT_EQ(ads.kestro.calls, std::vector<std::string>{"banner.destroy"});
    EXPECT_EQ(ads.kestro.liveBannerViews, 0);
    EXPECT_EQ(log().count("Destroying banner ad."), 1);

    ads.zendra.bannerLoadSucceeds();
    ads.zendra.bannerLoadFails("late error");
    EXPECT_EQ(ads.zendra.count("showBanner Banner_Android"), 0);
    EXPECT_EQ(log().count("Banner loaded"), 0);
    EXPECT_EQ(ads.kestro.countStarting("createBannerView"), 0);

    m.ShowBanner();
    EXPECT_EQ(m.BannerHidden, 0);
    EXPECT_EQ(ads.zendra.count("showBanner Banner_Android"), 1);
    EXPECT_TRUE(ads.zendra.bannerVisible);
}

TEST_F(ADSControlTest, ABannerErrorFallsBackToTheKestroBannerView) {
    ADSControl& m = startManager();
    m.HideBanner();
    m.ShowBanner(); // Zendra has no banner yet: a new Kestro view
    clearCalls();
    ads.zendra.bannerLoadFails("No fill");
    EXPECT_EQ(log().count("Banner Error: No fill"), 1);
    // The view from ShowBanner is reused: no second view.
    EXPECT_EQ(ads.kestro.calls, std::vector<std::string>{"banner.loadAd [zendra-kestro-sample]"});
    EXPECT_EQ(ads.kestro.liveBannerViews, 1);
}

// The switch page, served by a real HTTP server on this machine.
TEST_F(ADSControlTest, TheSwitchPageTurnsAdsOffOnlyForExactlyOff) {
    struct Case {
        LocalHttpServer::Reply reply;
        bool flagBefore;
        bool flagAfter;
        const char* logged; // the body line, escaped
        bool breaks;
    };
    const Case cases[] = {
        {{200, "off"}, false, true, "off", false},
        {{500, "off"}, false, true, "off", false}, // an error status is still an answer
        {{200, "Off"}, true, false, "Off", false},
        {{200, "off\n"}, true, false, "off\\n", false}, // logged escaped
        {{200, " off"}, true, false, " off", false},
        {{200, "on"}, true, false, "on", false},
        {{200, ""}, true, true, "", true}, // empty: unchanged
        {{200, ""}, false, false, "", true},
        {{200, "<!DOCTYPE html><p>off</p>"}, true, true, "<!DOCTYPE html><p>off</p>", true},
        {{404, "<!doctype html>"}, false, false, "<!doctype html>", true},
    };
    for (const Case& c : cases) {
        LocalHttpServer server(c.reply);
        switchPage = server.url("/switch.txt");
        restart();
        adState().AdsSwitchedOff = c.flagBefore;
        startManager();
        stepUntilFetched();
        EXPECT_EQ(server.requests(), 1) << c.reply.body;
        EXPECT_EQ(adState().AdsSwitchedOff, c.flagAfter) << c.reply.body;
        EXPECT_EQ(log().count(LogLevel::Info, c.logged), 1) << c.reply.body;
        EXPECT_EQ(log().count(LogLevel::Info, "Break"), c.breaks ? 1 : 0) << c.reply.body;
        fixture.reset();
    }
}

TEST_F(ADSControlTest, AnUnreachableOrOversizedSwitchPageLeavesAdsOn) {
    // Nothing listens: the connection error is logged and ads stay on.
    int port = LocalHttpServer::closedPort();
    switchPage = "http://127.0.0.1:" + std::to_string(port) + "/";
    restart();
    adState().AdsSwitchedOff = true;
    startManager();
    stepUntilFetched();
    EXPECT_FALSE(adState().AdsSwitchedOff);
    EXPECT_TRUE(log().contains("Failed to connect to 127.0.0.1 port " + std::to_string(port)));

    // A 1 MiB page is cut off: a failed request, ads on.
    LocalHttpServer big(LocalHttpServer::Reply{200, "off" + std::string(1 << 20, ' '), {}, true, false});
    switchPage = big.url();
    restart();
    adState().AdsSwitchedOff = true;
    startManager();
    stepUntilFetched();
    EXPECT_FALSE(adState().AdsSwitchedOff);
    EXPECT_TRUE(log().contains("cut off"));
    EXPECT_EQ(log().count("Break"), 0);
}

TEST_F(ADSControlTest, ASwitchPageThatNeverAnswersDoesNotHoldUpTheGame) {
    LocalHttpServer silent(LocalHttpServer::Reply{200, "off", {}, false, true});
    switchPage = silent.url();
    restart();
    ADSControl& m = startManager();
    HttpClient& http = *engine().service<HttpClient>();
    for (int i = 0; i < 50 && silent.requests() == 0; ++i) http.waitForActivity(20);
    fixture->step(300);
    EXPECT_EQ(silent.requests(), 1);
    EXPECT_EQ(http.requestsInFlight(), 1u);
    EXPECT_FALSE(adState().AdsSwitchedOff);
    EXPECT_GE(engine().time().frameCount, 301u);

    // Ads go on meanwhile; the request ends with its manager.
    m.ShowSimpleAd();
    EXPECT_EQ(ads.zendra.count("show Android_Interstitial"), 1);
    engine().destroy(&m);
    fixture->step();
    EXPECT_EQ(http.requestsInFlight(), 0u);
    EXPECT_EQ(adState().Instance, nullptr);
}

TEST_F(ADSControlTest, SwitchedOffStopsBannersAndTheirFallbackButNotTheRewardedAd) {
    // The page has said "off" (the flag outlives scene loads); this manager's page never answers.
    LocalHttpServer silent(LocalHttpServer::Reply{200, "", {}, false, true});
    switchPage = silent.url();
    restart();
    adState().AdsSwitchedOff = true;
    ADSControl& m = startManager();
    EXPECT_EQ(ads.zendra.count("loadBanner Banner_Android"), 0);
    EXPECT_EQ(ads.kestro.countStarting("createBannerView"), 0);
    m.HideBanner();
    clearCalls();
    m.ShowBanner();
    EXPECT_EQ(m.BannerHidden, 1); // ShowBanner stops before clearing it
    m.ShowZendraBannerAd();
    m.ShowRewardAd();
    EXPECT_EQ(ads.zendra.calls, std::vector<std::string>{"show Android_Rewarded"});
    EXPECT_TRUE(ads.kestro.calls.empty());
}

// A mend: "off" used to leave the banner that was already up (or still loading) on screen.
TEST_F(ADSControlTest, OffRemovesEveryBannerShownOrLoadingAndNoneIsAskedForAfter) {
    for (bool zendraShowing : {false, true}) {
        LocalHttpServer server(LocalHttpServer::Reply{200, "off"});
        switchPage = server.url("/switch.txt");
        restart();
        ADSControl& m = startManager(); // the Kestro view is loading: Zendra has no banner yet
        if (zendraShowing) {
            ads.zendra.bannerLoadSucceeds();
            ASSERT_TRUE(ads.zendra.bannerVisible);
        }
        ASSERT_TRUE(atMostOneBanner());
        switchOffFromThePage();
        EXPECT_FALSE(ads.zendra.bannerVisible) << zendraShowing;
        EXPECT_FALSE(ads.zendra.bannerLoaded) << zendraShowing;
        EXPECT_EQ(ads.kestro.liveBannerViews, 0) << zendraShowing;

        // Late answers and later requests bring none back.
        clearCalls();
        ads.zendra.bannerLoadSucceeds();
        ads.zendra.bannerLoadFails("late error");
        m.ShowBanner();
        m.HideBanner();
        m.ShowBanner();
        EXPECT_EQ(ads.zendra.count("showBanner Banner_Android"), 0);
        EXPECT_EQ(ads.zendra.count("loadBanner Banner_Android"), 0);
        EXPECT_EQ(ads.kestro.countStarting("createBannerView"), 0);
        EXPECT_EQ(ads.kestro.countStarting("banner.loadAd"), 0);
        fixture.reset();
    }
}

TEST_F(ADSControlTest, TheZendraBannerReplacesTheKestroOneThatStoodInForIt) {
    ADSControl& m = startManager();
    ASSERT_EQ(ads.kestro.liveBannerViews, 1); // Zendra has none yet: Kestro stands in
    ads.zendra.bannerLoadSucceeds();
    EXPECT_TRUE(ads.zendra.bannerVisible);
    EXPECT_EQ(ads.kestro.liveBannerViews, 0);
    EXPECT_TRUE(atMostOneBanner());
    // Every way back to the banner keeps to one.
    for (int i = 0; i < 2; ++i) {
        m.HideBanner();
        m.ShowBanner();
        EXPECT_TRUE(ads.zendra.bannerVisible);
        EXPECT_TRUE(atMostOneBanner());
    }
}

TEST_F(ADSControlTest, WithoutAConfiguredAddressNoPageIsAskedForAndAdsStayOn) {
    switchPage = "";
    restart();
    adState().AdsSwitchedOff = true;
    startManager();
    fixture->step(2);
    EXPECT_EQ(engine().service<HttpClient>()->requestsInFlight(), 0u);
    EXPECT_EQ(log().count(LogLevel::Info, "No switch page address is configured: ads stay on"), 1);
    EXPECT_FALSE(log().contains("refused"));
    EXPECT_FALSE(adState().AdsSwitchedOff);

    // The address comes from the ad settings file when the command line gives none.
    LocalHttpServer server(LocalHttpServer::Reply{200, "off"});
    const std::string path = ::testing::TempDir() + "adnet-switch-page.json";
    std::ofstream(path) << R"({"switchPage": ")" << server.url("/switch.txt") << R"("})";
    ServiceOptions options;
    options.adnetConfigPath = path;
    restart(options);
    startManager();
    stepUntilFetched();
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(adState().AdsSwitchedOff);
    std::remove(path.c_str());
}

// The shipped stand-ins and the manager together: a player who closes a panel every 10 s for ten
// minutes (each close asks for an interstitial) sees none in the first minute and then one per
// three minutes, while the manager's no-fill retries keep the next one coming.
TEST(ADSControlWithTheShippedNetworksTest, InterstitialsAskedForEveryTenSecondsShowAtMostOncePerThreeMinutes) {
    SceneFixture fx([](Engine& e) {
        ADSControl::registerType(e.registry());
        e.addService(std::make_unique<AdManagerState>());
    });
    ADSControl& m = fx.engine().activeScene().createObject("Ads").addComponent<ADSControl>();
    StandInAds& screen = *fx.engine().service<AdNetworks>()->standIns();
    std::vector<double> opened, closed;
    bool wasUp = false;
    for (int frame = 1; frame <= 600 * 60; ++frame) {
        if (frame % 600 == 0) m.ShowSimpleAd();
        fx.step();
        bool up = screen.card().up;
        if (up && !wasUp) opened.push_back(screen.now());
        if (!up && wasUp) closed.push_back(screen.now());
        wasUp = up;
    }
    ASSERT_GE(opened.size(), 2u);
    EXPECT_LE(opened.size(), 4u);
    EXPECT_GE(opened.front(), 60.0);
    for (size_t i = 1; i < opened.size(); ++i) EXPECT_GE(opened[i] - closed[i - 1], 180.0) << i;
    EXPECT_GE(fx.log().countContaining("Error loading Ad Unit: Android_Interstitial - NO_FILL"), 3);
}

} // namespace
} // namespace sneak

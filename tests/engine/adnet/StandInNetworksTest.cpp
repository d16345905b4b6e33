/*
 * Drives the simulated ad networks frame by frame, checking what callers hear, what the screen
 * holds and what a frequency cap withholds, and then checks the card overlay and the configuration
 * reader. Network tests request loads and shows through StandIns and advance time in whole engine
 * steps, because answers arrive on later frames. One network reports to a Listener, which turns
 * notifications into text lines; the other answers through callbacks and events on ad objects the
 * test owns. Both put their ads on one shared StandInAds, which holds the card, the banners and
 * the pending answers.
 */
#include "engine/adnet/AdNetworks.h"
#include "engine/adnet/StandInKestro.h"
#include "engine/adnet/StandInZendra.h"
#include "engine/adnet/StandInAdsOverlay.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Records every Zendra notification as a line.
struct Listener : ZendraInitializationListener, ZendraLoadListener, ZendraShowListener {
    // Lines stay in order of arrival, and most tests compare the whole vector, so an extra,
    // missing or early notification fails them. The free-text message of a failure is dropped;
    // only the placement and the error name are kept.
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("init ok"); }
    void OnInitializationFailed(ZendraInitializationError e, const std::string&) override {
        heard.push_back(std::string("init failed ") + zendraErrorName(e));
    }
    void OnZendraAdsAdLoaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void OnZendraAdsFailedToLoad(const std::string& p, ZendraLoadError e, const std::string&) override {
        heard.push_back("load failed " + p + " " + zendraErrorName(e));
    }
    void OnZendraAdsShowFailure(const std::string& p, ZendraShowError e, const std::string&) override {
        heard.push_back("show failed " + p + " " + zendraErrorName(e));
    }
    void OnZendraAdsShowStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnZendraAdsShowClick(const std::string& p) override { heard.push_back("click " + p); }
    void OnZendraAdsShowComplete(const std::string& p, ZendraShowCompletionState s) override {
        heard.push_back("complete " + p + " " + zendraStateName(s));
    }
};

// An engine with the stand-ins, stepped at 60 frames a second.
struct StandIns {
    // The engine takes ownership of the AdNetworks service, so the pointer kept here is only a
    // view of it and lasts as long as the engine member.
    explicit StandIns(AdNetConfig config = {}) {
        networks = &engine.addService(std::make_unique<AdNetworks>(engine, std::move(config)));
    }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest whole frame: 0.45 s is 27 frames and 0.1 s is 6. A zero
        // or negative time runs no frame at all.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) engine.step(kFrame);
    }
    ZendraNetwork& zendra() { return networks->zendra(); }
    KestroNetwork& kestro() { return networks->kestro(); }
    StandInAds& screen() { return *networks->standIns(); }

    Engine engine;
    AdNetworks* networks = nullptr;
};

// Short delays that the waits in the tests are built on: the start answers after 0.5 s, a load
// fills after 1 s, and a shown ad completes after a 3 s countdown. A change here moves the moments
// the tests check.
AdNetConfig quickConfig() {
    AdNetConfig c;
    c.zendra.initializationDelay = 0.5f;
    c.zendra.defaults = {true, 1.0f, AdShowOutcome::Completed, 3.0f};
    c.kestro.defaults = {true, 1.0f, AdShowOutcome::Completed, 3.0f};
    return c;
}

/// quickConfig under a frequency cap (`cap`: the quiet start, then the gap between capped ads),
/// which the Zendra placement "Inter" and the Kestro unit "k-inter" count towards.
AdNetConfig cappedConfig(AdFrequencyCap cap) {
    AdNetConfig c = quickConfig();
    c.frequencyCap = cap;
    // Copied from the defaults so that the capped entries differ from the uncapped ones by the
    // flag alone, with the same 1 s load and 3 s countdown.
    AdPlacementConfig capped = c.zendra.defaults;
    capped.capped = true;
    c.zendra.placements["Inter"] = capped;
    c.kestro.adUnits["k-inter"] = capped;
    return c;
}

TEST(StandInZendraTest, AnswersComeLaterNeverInsideTheCallAndLoadsWaitForTheStart) {
    StandIns s(quickConfig());
    Listener l;
    s.zendra().initialize("1234", false, &l);
    // Asked for before the start has answered: the request is kept rather than refused, and its
    // answer must still come after "init ok".
    s.zendra().load("Android_Interstitial", &l);
    EXPECT_TRUE(l.heard.empty());
    s.seconds(0.45);
    EXPECT_TRUE(l.heard.empty());
    // 27 + 6 frames make 0.55 s, just past the 0.5 s start delay and well short of the load's 1 s,
    // so exactly one line is due.
    s.seconds(0.1);
    EXPECT_EQ(l.heard, std::vector<std::string>{"init ok"});
    // Now at 63 frames, or 1.05 s. A load delay counted from the end of the start would run until
    // 1.5 s, and this check would fail.
    s.seconds(0.5); // the load's 1 s counts from the call
    EXPECT_EQ(l.heard, (std::vector<std::string>{"init ok", "loaded Android_Interstitial"}));

    // Even with no delay at all the answer waits for the next frame.
    AdNetConfig instant = quickConfig();
    instant.zendra.initializationDelay = 0.0f;
    StandIns t(instant);
    Listener m;
    t.zendra().initialize("", false, &m);
    EXPECT_TRUE(m.heard.empty());
    t.engine.step(kFrame);
    EXPECT_EQ(m.heard, std::vector<std::string>{"init failed INVALID_ARGUMENT"}); // an empty game id
}

TEST(StandInZendraTest, FillAndShowOutcomesFollowTheConfiguration) {
    struct Case {
        bool fill;
        AdShowOutcome show;
        std::vector<std::string> heard;
    };
    // Columns are whether the load fills, how a show ends, and the lines heard. Without a fill the
    // show outcome never comes into play, because there is no ad to show; a failed show gives no
    // "start" line.
    const Case cases[] = {
        {false, AdShowOutcome::Completed, {"load failed P NO_FILL", "show failed P NOT_READY"}},
        {true, AdShowOutcome::Failed, {"loaded P", "show failed P VIDEO_PLAYER_ERROR"}},
        {true, AdShowOutcome::Completed, {"loaded P", "start P", "complete P COMPLETED"}},
        {true, AdShowOutcome::Skipped, {"loaded P", "start P", "complete P SKIPPED"}},
    };
    for (const Case& c : cases) {
        AdNetConfig config = quickConfig();
        // Overrides the defaults for this placement only: the load answers after 0.2 s, inside the
        // 0.5 s wait below, and the 3 s countdown ends inside the 4 s wait.
        config.zendra.placements["P"] = {c.fill, 0.2f, c.show, 3.0f};
        StandIns s(config);
        Listener l;
        s.zendra().initialize("1234", false, &l);
        s.seconds(1);
        // Drops "init ok" so that the comparison covers just the load and the show.
        l.heard.clear();
        s.zendra().load("P", &l);
        s.seconds(0.5);
        s.zendra().show("P", &l);
        s.seconds(4);
        EXPECT_EQ(l.heard, c.heard);
        // A shown ad is used up.
        l.heard.clear();
        // Holds for each row: a show that failed in the player has spent its ad as well, and the
        // unfilled row never had one.
        s.zendra().show("P", &l);
        s.seconds(0.1);
        EXPECT_EQ(l.heard, std::vector<std::string>{"show failed P NOT_READY"});
    }
}

TEST(StandInZendraTest, AFullScreenAdPausesTheGameUntilItClosesByItself) {
    StandIns s(quickConfig());
    Listener l;
    s.zendra().initialize("1234", false, &l);
    s.zendra().load("Android_Rewarded", &l);
    s.seconds(2);
    s.engine.setTimeScale(1.0f);
    s.zendra().show("Android_Rewarded", &l);
    // Kept as a reference, not a copy, so the later checks read the card's current state after
    // each wait.
    const AdCard& card = s.screen().card();
    EXPECT_TRUE(card.up);
    EXPECT_EQ(card.label, "Advertisement");
    EXPECT_EQ(card.title, "Android_Rewarded");
    EXPECT_FALSE(card.closable);
    // The pause takes effect inside the show call, before another frame runs, although the "start"
    // line is delivered later.
    EXPECT_EQ(s.engine.timeScale(), 0.0f);
    double before = s.engine.time().time;
    s.seconds(2.9); // unscaled time runs the countdown while game time stands still
    EXPECT_TRUE(card.up);
    EXPECT_GT(card.secondsLeft, 0.0f);
    EXPECT_EQ(s.engine.time().time, before);
    // A second full-screen ad cannot open over it.
    s.zendra().show("Android_Interstitial", &l);
    // Brings the total to 3.1 s, past the 3 s countdown, so the card has closed and the time scale
    // is back at the 1 it had before the show.
    s.seconds(0.2);
    EXPECT_FALSE(card.up);
    EXPECT_EQ(s.engine.timeScale(), 1.0f);
    // Leaves a few frames for the completion line to be delivered after the close.
    s.seconds(0.1);
    // The interstitial was never loaded, yet the answer is ALREADY_SHOWING and not NOT_READY: an
    // open card is checked for first. The refusal is heard before the first ad's completion and
    // does not disturb it.
    EXPECT_EQ(l.heard, (std::vector<std::string>{"init ok", "loaded Android_Rewarded", "start Android_Rewarded",
                                                 "show failed Android_Interstitial ALREADY_SHOWING",
                                                 "complete Android_Rewarded COMPLETED"}));
}

TEST(StandInZendraTest, AReceiverThatGoesHearsNothingMore) {
    StandIns s(quickConfig());
    auto l = std::make_unique<Listener>();
    s.zendra().initialize("1234", false, l.get());
    s.zendra().load("Android_Interstitial", l.get());
    // Both answers, due at 0.5 s and 1 s, are still pending here. The test makes no call to
    // unregister, so destroying the listener has to be enough to cancel them.
    l.reset();
    s.seconds(2); // would use a freed listener if the answer were still delivered
    // The answers must also leave the queue, not merely go undelivered.
    EXPECT_EQ(s.screen().answersPending(), 0u);
}

TEST(StandInZendraTest, TheBannerShowsAtItsCornerOnceLoadedAndHidesWithoutUnloading) {
    StandIns s(quickConfig());
    Listener l;
    int loaded = 0;
    s.zendra().initialize("1234", false, &l);
    s.zendra().setBannerPosition(ZendraBannerPosition::BottomLeft);
    s.zendra().showBanner("Banner_Android", {});
    EXPECT_TRUE(s.screen().banners().empty()); // nothing loaded yet
    // The braces hold the callbacks, with only the loaded one set; the second is left empty, so a
    // failure would show up as a count of 0 below.
    s.zendra().loadBanner("Banner_Android", {[&] { ++loaded; }, {}});
    s.seconds(1.1);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(s.zendra().isBannerLoaded());
    s.zendra().showBanner("Banner_Android", {});
    ASSERT_EQ(s.screen().banners().size(), 1u);
    // Position is checked by edges: a 640-wide banner at the bottom left of a 1280 x 720 screen
    // starts at x = 0 and its lower edge lies at y = 720.
    AdRect r = StandInAds::bannerRect(s.screen().banners()[0], Vec2(1280, 720));
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    EXPECT_FLOAT_EQ(r.width, 640.0f);
    EXPECT_FLOAT_EQ(r.y + r.height, 720.0f);
    // Moves the banner that is already up, with no second show; the rectangle is worked out again
    // from the same entry and now touches the right and top edges.
    s.zendra().setBannerPosition(ZendraBannerPosition::TopRight);
    r = StandInAds::bannerRect(s.screen().banners()[0], Vec2(1280, 720));
    EXPECT_FLOAT_EQ(r.x + r.width, 1280.0f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    // Passing false takes the banner off the screen but keeps it loaded, as the two checks after
    // it show.
    s.zendra().hideBanner(false);
    EXPECT_TRUE(s.screen().banners().empty());
    EXPECT_TRUE(s.zendra().isBannerLoaded());
}

TEST(StandInKestroTest, AnInterstitialLoadsLaterShowsOnceAndReportsItsClose) {
    StandIns s(quickConfig());
    std::unique_ptr<KestroInterstitialAd> ad;
    int closed = 0;
    std::vector<std::string> failed;
    // The handler receives ownership of the ad, so it must be moved out to outlive the callback.
    // No start call comes first, unlike in the tests of the other network.
    s.kestro().loadInterstitial(
        "unit", KestroAdRequest{}.addKeyword("k"),
        [&](std::unique_ptr<KestroInterstitialAd> a, const KestroAdError*) { ad = std::move(a); });
    EXPECT_EQ(ad, nullptr);
    s.seconds(1.1);
    ASSERT_NE(ad, nullptr);
    ASSERT_NE(ad->getResponseInfo(), nullptr);
    // Subscribed before the show so that neither a close nor a failure can be missed.
    ad->OnAdFullScreenContentClosed += [&] { ++closed; };
    ad->OnAdFullScreenContentFailed += [&](const KestroAdError& e) { failed.push_back(e.message); };
    EXPECT_TRUE(ad->canShowAd());
    ad->show();
    // The ad is spent as soon as it is shown, not when its card closes.
    EXPECT_FALSE(ad->canShowAd());
    EXPECT_TRUE(s.screen().card().up);
    EXPECT_EQ(s.screen().card().network, "Kestro");
    s.seconds(3.2);
    EXPECT_EQ(closed, 1);
    // Showing a spent ad is reported through the failure event a few frames later, and the closed
    // count is not touched.
    ad->show();
    s.seconds(0.1);
    EXPECT_EQ(failed, std::vector<std::string>{"The ad has already been shown."});

    // No fill: the handler gets the error instead.
    AdNetConfig empty = quickConfig();
    empty.kestro.adUnits["dry"] = {false, 0.5f, AdShowOutcome::Completed, 3.0f};
    StandIns t(empty);
    std::string error;
    // Exactly one of the two arguments is meaningful: on no fill the ad is null and the error is
    // set. The text is copied out so that the check after the wait does not depend on the error
    // object.
    t.kestro().loadInterstitial("dry", {}, [&](std::unique_ptr<KestroInterstitialAd> a, const KestroAdError* e) {
        EXPECT_EQ(a, nullptr);
        if (e) error = e->text();
    });
    t.seconds(0.6);
    EXPECT_EQ(error, "Code: 3, Domain: com.kestro.ads, Message: No fill.");
}

TEST(StandInKestroTest, DroppingAnInterstitialWhileItShowsStillClosesTheCard) {
    StandIns s(quickConfig());
    std::unique_ptr<KestroInterstitialAd> ad;
    int closed = 0;
    s.kestro().loadInterstitial(
        "unit", {}, [&](std::unique_ptr<KestroInterstitialAd> a, const KestroAdError*) { ad = std::move(a); });
    s.seconds(1.1);
    ASSERT_NE(ad, nullptr);
    ad->OnAdFullScreenContentClosed += [&] { ++closed; };
    ad->show();
    // Destroys the ad about as soon as its card opens. The card belongs to the screen, so its
    // countdown goes on and the paused time scale is still restored; otherwise the game would stay
    // frozen.
    ad.reset();
    s.seconds(3.5);
    EXPECT_FALSE(s.screen().card().up);
    EXPECT_EQ(s.engine.timeScale(), 1.0f);
    // The subscription went with the ad object, so the close reaches nobody.
    EXPECT_EQ(closed, 0);
}

TEST(StandInKestroTest, ABannerViewShowsItsStripOnceLoadedUntilDestroyedOrDropped) {
    StandIns s(quickConfig());
    auto view = s.kestro().createBannerView("unit", KestroAdSize::banner(), KestroAdPosition::BottomLeft);
    // Loading is enough to put the strip up once the 1 s delay has passed; no separate show call
    // is made.
    view->loadAd({});
    EXPECT_TRUE(s.screen().banners().empty());
    s.seconds(1.1);
    ASSERT_EQ(s.screen().banners().size(), 1u);
    EXPECT_EQ(s.screen().banners()[0].anchor, AdAnchor::BottomLeft);
    view->destroy();
    EXPECT_TRUE(s.screen().banners().empty());
    // A destroyed view stays destroyed: this load never brings a strip back, even after the full
    // delay.
    view->loadAd({});
    s.seconds(1.1);
    EXPECT_TRUE(s.screen().banners().empty());

    auto other = s.kestro().createBannerView("unit", KestroAdSize::banner(), KestroAdPosition::Top);
    other->loadAd({});
    s.seconds(1.1);
    EXPECT_EQ(s.screen().banners().size(), 1u);
    // Dropping the owner removes the strip at once, just as an explicit destroy does.
    other.reset();
    EXPECT_TRUE(s.screen().banners().empty());
}

// A network configured with a frequency cap: nothing in the first minute, then one capped ad per
// three minutes; past the cap loads answer "no fill" through the ordinary listener path.
TEST(StandInFrequencyCapTest, CappedLoadsGetNoFillUntilTheCapAllowsTheNextAd) {
    StandIns s(cappedConfig({60.0f, 180.0f}));
    Listener l;
    s.zendra().initialize("1234", false, &l);
    std::vector<std::string> kestro;
    std::unique_ptr<KestroInterstitialAd> kestroAd;
    auto loadKestro = [&] {
        s.kestro().loadInterstitial("k-inter", {},
                                    [&](std::unique_ptr<KestroInterstitialAd> ad, const KestroAdError* e) {
                                        // The ad is tested here before the next line moves it
                                        // away; swapped round, each answer would read as "no
                                        // fill".
                                        kestro.push_back(ad ? "filled" : "no fill " + (e ? e->text() : std::string()));
                                        // A no-fill answer moves in a null pointer and so discards
                                        // the ad held before. Later checks of kestroAd therefore
                                        // concern the latest answer.
                                        kestroAd = std::move(ad);
                                    });
    };
    auto loadBoth = [&] {
        l.heard.clear();
        kestro.clear();
        s.zendra().load("Inter", &l);
        s.zendra().load("Rewarded", &l);
        loadKestro();
        // Long enough for the 1 s loads and, on the first call, for the 0.5 s start as well, so
        // answers are in before the caller compares them.
        s.seconds(1.5);
    };

    loadBoth(); // the first minute: only the uncapped placement fills
    EXPECT_EQ(l.heard, (std::vector<std::string>{"init ok", "load failed Inter NO_FILL", "loaded Rewarded"}));
    EXPECT_EQ(kestro, std::vector<std::string>{"no fill Code: 3, Domain: com.kestro.ads, Message: No fill."});

    s.seconds(58.5); // t = 60
    loadBoth();
    EXPECT_EQ(l.heard, (std::vector<std::string>{"loaded Inter", "loaded Rewarded"}));
    EXPECT_EQ(kestro, std::vector<std::string>{"filled"});
    ASSERT_TRUE(kestroAd && kestroAd->canShowAd());

    // One capped ad shows; the other network's loaded one is held by the cap meanwhile.
    s.zendra().show("Inter", &l);
    s.seconds(0.1);
    // At this moment the open card alone could explain the refusal; the same check after the close
    // shows that the cap holds the ad too.
    EXPECT_FALSE(kestroAd->canShowAd());
    s.seconds(3.0); // the card closes by itself
    ASSERT_FALSE(s.screen().card().up);
    // Taken about 0.1 s after the real close, since 3.1 s have run on a 3 s countdown. The waits
    // below leave room for that difference.
    const double closedAt = s.screen().now();
    EXPECT_FALSE(kestroAd->canShowAd());
    loadBoth();
    EXPECT_EQ(l.heard, (std::vector<std::string>{"load failed Inter NO_FILL", "loaded Rewarded"}));
    EXPECT_EQ(kestro.size(), 1u);
    // A search from position 0 that returns 0 means the text begins with "no fill"; the exact
    // wording was checked earlier.
    EXPECT_EQ(kestro[0].rfind("no fill", 0), 0u);

    // Three minutes after the close the cap lets the next one through, on either network.
    s.seconds(closedAt + 175.0 - s.screen().now());
    // Loads go out at closedAt + 175 s and are answered around 176 s, still inside the 180 s gap.
    loadBoth();
    EXPECT_EQ(l.heard.front(), "load failed Inter NO_FILL");
    // 176.5 + 5 puts the next requests at about closedAt + 181.5 s, just past the gap, so both
    // capped entries fill again.
    s.seconds(5.0);
    loadBoth();
    EXPECT_EQ(l.heard, (std::vector<std::string>{"loaded Inter", "loaded Rewarded"}));
    EXPECT_EQ(kestro, std::vector<std::string>{"filled"});
    EXPECT_TRUE(kestroAd->canShowAd());
}

// The mirror of the Kestro case above: a Zendra ad loaded before another network's capped ad
// showed has expired under the cap, and a show of it fails as not ready instead of opening a card.
TEST(StandInFrequencyCapTest, AZendraAdLoadedBeforeAnotherCappedAdShowedIsNotShownUnderTheCap) {
    // With a quiet start of 0 both capped ads may fill straight away; only the 180 s gap after a
    // shown ad matters here.
    StandIns s(cappedConfig({0.0f, 180.0f}));
    Listener l;
    s.zendra().initialize("1234", false, &l);
    std::unique_ptr<KestroInterstitialAd> kestroAd;
    s.kestro().loadInterstitial("k-inter", {}, [&](std::unique_ptr<KestroInterstitialAd> ad, const KestroAdError*) {
        kestroAd = std::move(ad);
    });
    s.zendra().load("Inter", &l);
    s.seconds(1.5);
    ASSERT_EQ(l.heard, (std::vector<std::string>{"init ok", "loaded Inter"}));
    ASSERT_TRUE(kestroAd && kestroAd->canShowAd());

    kestroAd->show();
    s.seconds(3.2); // the card closes by itself
    ASSERT_FALSE(s.screen().card().up);
    l.heard.clear();
    s.zendra().show("Inter", &l);
    // The refusal, like other answers, needs later frames to reach the listener.
    s.seconds(0.1);
    EXPECT_FALSE(s.screen().card().up);
    EXPECT_EQ(l.heard, std::vector<std::string>{"show failed Inter NOT_READY"});
}

TEST(StandInAdsOverlayTest, TheCardSpeaksTheGameLanguageShowsNoPlacementAndClosesOnEscapeAfterItsCountdown) {
    Engine engine;
    Input& input = engine.addService(std::make_unique<Input>());
    StandInAds::Settings playerCloses;
    // Keeps the card up after its countdown until the player closes it; in the tests above it
    // closes by itself.
    playerCloses.closeByThemselves = false;
    AdNetworks& networks = engine.addService(std::make_unique<AdNetworks>(engine, quickConfig(), playerCloses));
    UISystem& ui = engine.addService(std::make_unique<UISystem>(engine));
    auto labels = [&ui] {
        std::vector<std::string> out;
        // Boxes are left out as background shapes, leaving the texts and button captions in the
        // order they were drawn.
        for (const auto& c : ui.gui().controls())
            if (c.kind != ImmediateGui::ControlKind::Box) out.push_back(c.text);
        return out;
    };
    int language = 3;
    // The language is asked for through a callback holding a reference, so changing the variable
    // later in the test changes the next card without another call.
    networks.setCardLanguage([&language] { return language; });
    Listener l;
    networks.zendra().initialize("1234", false, &l);
    networks.zendra().load("Android_Interstitial", &l);
    for (int i = 0; i < 120; ++i) engine.step(kFrame);

    // ASSERT_TRUE inside a lambda leaves only the lambda, so a card that failed to open is
    // recorded but the test goes on.
    auto showAndWait = [&] {
        networks.zendra().show("Android_Interstitial", &l);
        engine.step(kFrame);
        ASSERT_TRUE(networks.standIns()->card().up);
    };
    showAndWait();
    const AdCardTexts& german = StandInAdsOverlay::texts(3);
    // One frame after the show about 2.98 s remain, and the card reads "3", so the seconds are not
    // cut down to 2. The second text is the network's name, not the placement's.
    EXPECT_EQ(labels(), (std::vector<std::string>{german.advertisement, "Zendra", german.goesOn, "3"}));
    for (const std::string& text : labels()) EXPECT_EQ(text.find("Android_Interstitial"), std::string::npos);

    // Escape before the countdown ends does nothing, and the game behind the card never sees it.
    input.keyDown("escape");
    engine.step(kFrame);
    EXPECT_TRUE(networks.standIns()->card().up);
    EXPECT_FALSE(input.getKeyDown("escape"));
    input.keyUp("escape");
    for (int i = 0; i < 240; ++i) engine.step(kFrame); // past the countdown, still up
    EXPECT_TRUE(networks.standIns()->card().up);
    // The countdown number has given way to the close caption as the last control drawn.
    EXPECT_EQ(labels().back(), german.close);
    input.keyDown("escape");
    engine.step(kFrame);
    EXPECT_FALSE(networks.standIns()->card().up);
    EXPECT_FALSE(input.getKeyDown("escape"));
    input.keyUp("escape");
    // One more frame lets the completion reach the listener and redraws the screen without the
    // card.
    engine.step(kFrame);
    EXPECT_EQ(l.heard.back(), "complete Android_Interstitial COMPLETED");
    EXPECT_TRUE(labels().empty());

    // The close button works too, in English for an index outside the seven.
    language = 42;
    // Each show uses up its ad, so a new one is loaded before the card can open again.
    networks.zendra().load("Android_Interstitial", &l);
    for (int i = 0; i < 120; ++i) engine.step(kFrame);
    showAndWait();
    EXPECT_EQ(labels().front(), "Advertisement");
    for (int i = 0; i < 240; ++i) engine.step(kFrame);
    // The button is found by its caption, so this also proves that the fallback language labels it
    // "Close".
    ASSERT_TRUE(ui.gui().press("Close"));
    engine.step(kFrame);
    EXPECT_FALSE(networks.standIns()->card().up);

    // A phone's back button closes it as Escape does.
    networks.zendra().load("Android_Interstitial", &l);
    for (int i = 0; i < 120; ++i) engine.step(kFrame);
    showAndWait();
    for (int i = 0; i < 240; ++i) engine.step(kFrame);
    input.keyDown("back");
    engine.step(kFrame);
    EXPECT_FALSE(networks.standIns()->card().up);
    EXPECT_FALSE(input.getKeyDown("back"));
}

TEST(StandInAdsOverlayTest, EveryLanguageHasItsOwnCardWords) {
    // Index 0 is the reference, so the comparison starts at 1. The texts are C strings, and
    // EXPECT_STRNE compares their characters rather than their addresses.
    for (int i = 1; i < StandInAdsOverlay::kLanguageCount; ++i) {
        EXPECT_STRNE(StandInAdsOverlay::texts(i).close, StandInAdsOverlay::texts(0).close) << i;
        EXPECT_STRNE(StandInAdsOverlay::texts(i).goesOn, StandInAdsOverlay::texts(0).goesOn) << i;
    }
}

TEST(AdNetConfigTest, TheShippedFileReadsAndEntriesStartFromTheDefault) {
    AdNetConfig c;
    LoadResult result;
    ASSERT_TRUE(AdNetConfig::loadFile(std::string(SNEAK_DATA_DIR) + "/adnet.json", c, result)) << result.lines();
    // "placements" is read after "default" whatever the order of the file's keys.
    ASSERT_TRUE(AdNetConfig::parse(R"({"zendra": {"placements": {"P": {"show": "skipped"}},
                                                 "default": {"fill": false, "countdown": 7}}})",
                                   "t.json", c, result))
        << result.lines();
    // P names only "show"; its fill of false and countdown of 7 come from the "default" block,
    // which stands after it in the text.
    const AdPlacementConfig& p = c.zendraPlacement("P");
    EXPECT_FALSE(p.fill);
    EXPECT_EQ(p.countdown, 7.0f);
    EXPECT_EQ(p.show, AdShowOutcome::Skipped);
    // Unlisted names get their own network's default: the block parsed above turns fill off for
    // one network and leaves the other's on.
    EXPECT_FALSE(c.zendraPlacement("unlisted").fill);
    EXPECT_TRUE(c.kestroAdUnit("unlisted").fill);

    // The shipped game: interstitials capped (none in the first minute, one per three minutes),
    // no switch page address, so a default run asks nobody.
    AdNetConfig shipped;
    // Read into a fresh configuration so that nothing from the text parsed above can mix with the
    // shipped values.
    ASSERT_TRUE(AdNetConfig::loadFile(std::string(SNEAK_DATA_DIR) + "/adnet.json", shipped, result)) << result.lines();
    EXPECT_EQ(shipped.frequencyCap.firstAfter, 60.0f);
    EXPECT_EQ(shipped.frequencyCap.every, 180.0f);
    EXPECT_TRUE(shipped.zendraPlacement("Android_Interstitial").capped);
    EXPECT_FALSE(shipped.zendraPlacement("Android_Rewarded").capped);
    EXPECT_TRUE(shipped.kestroAdUnit("kestro-interstitial-sneak-android").capped);
    EXPECT_TRUE(shipped.switchPageAddress.empty());
}

TEST(AdNetConfigTest, EveryMistakeIsReportedAtItsKey) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    // Reading goes on past a mistake, so one text can yield several errors, listed as the reader
    // meets them: the unknown top-level "ads" comes after the error inside "zendra", although it
    // is written first. The broken text is 11 bytes long, so byte 12 is the position just past its
    // end.
    const Case cases[] = {
        // unknown keys, at the top and in a block
        {R"({"ads": {}, "zendra": {"default": {"fil": true}}})",
         {"t.json: field 'zendra.default.fil': unknown setting (the settings here are: fill, loadDelay, show, "
          "countdown, capped)",
          "t.json: field 'ads': unknown setting (the settings here are: switchPage, frequencyCap, zendra, kestro)"}},
        // a word outside the list, seconds outside their limit or of the wrong type: all of them
        {R"({"zendra": {"placements": {"P": {"show": "watched"}, "Q": {"loadDelay": 4000}}},
             "kestro": {"initialization": {"delay": "soon"}, "adUnits": {"u": {"loadDelay": -1}}}})",
         {"t.json: field 'zendra.placements.P.show': unknown value 'watched' (expected one of completed, skipped, "
          "failed)",
          "t.json: field 'zendra.placements.Q.loadDelay': must be 0 or more and at most 3600 (got 4000)",
          "t.json: field 'kestro.initialization.delay': expected a number, got a string",
          "t.json: field 'kestro.adUnits.u.loadDelay': must be 0 or more and at most 3600 (got -1)"}},
        {R"({"zendra": {"initialization": {"succeeds": 1}, "default": {"capped": "yes"}}})",
         {"t.json: field 'zendra.initialization.succeeds': expected true or false, got a number",
          "t.json: field 'zendra.default.capped': expected true or false, got a string"}},
        {R"({"switchPage": 7, "frequencyCap": {"every": -3}})",
         {"t.json: field 'switchPage': expected a string, got a number",
          "t.json: field 'frequencyCap.every': must be 0 or more and at most 3600 (got -3)"}},
        {R"({"zendra": []})", {"t.json: field 'zendra': expected a block {...}, got a list"}},
        // broken JSON, with the byte it breaks at
        {R"({"zendra": )", {"t.json: malformed JSON at byte 12"}},
    };
    for (const Case& c : cases) {
        AdNetConfig config;
        // A marker value: it must survive the failed parse, even where other parts of the text
        // were valid.
        config.switchPageAddress = "kept";
        LoadResult result;
        EXPECT_FALSE(AdNetConfig::parse(c.text, "t.json", config, result)) << c.text;
        EXPECT_EQ(result.errors, c.expected) << c.text;
        EXPECT_EQ(config.switchPageAddress, "kept") << "a configuration with a problem changes nothing";
    }
}

TEST(AdNetConfigTest, AFileOverItsBudgetIsRefusedUnread) {
    testing::TempFolder folder;
    // 256 << 10 is 262144 bytes, so one more is the smallest size over the budget.
    const std::string giant = folder.sized("adnet.json", (256u << 10) + 1);
    AdNetConfig config;
    LoadResult result;
    EXPECT_FALSE(AdNetConfig::loadFile(giant, config, result));
    // Exact equality also rules out a parse error beside the size message. The error names the
    // full path that was passed in.
    EXPECT_EQ(result.errors,
              std::vector<std::string>{giant + ": is 262145 bytes, larger than the 256 KiB file budget"});
}

} // namespace
} // namespace sneak

namespace sneak {
namespace {

TEST(StandInAdsOverlayTest, TheCardsCloseButtonIsAThumbsSizeInsideTheSafeAreaOnEveryScreen) {
    struct Shape {
        const char* name;
        Vec2 points;
        float pixelsPerPoint;
        Vec4 insetsPt; // left, top, right, bottom
    };
    const Shape shapes[] = {
        {"portrait phone with a notch", {412, 915}, 2.625f, {0, 32, 0, 24}},
        {"landscape phone with a notch", {915, 412}, 2.625f, {32, 0, 32, 20}},
        {"tablet", {1280, 800}, 2.0f, {0, 0, 0, 0}},
        {"desktop window", {1280, 720}, 1.0f, {0, 0, 0, 0}},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        StandInAds::Settings playerCloses;
        playerCloses.closeByThemselves = false;
        StandInAds ads(playerCloses, {});
        // A countdown of 0 lets a single tick make the card closable, without stepping an engine.
        ads.openCard("Zendra", "Interstitial", 0.0f, {});
        ads.tick(0.1f);
        ASSERT_TRUE(ads.card().closable);
        const float pt = s.pixelsPerPoint;
        const Vec2 screen = s.points * pt;
        const Vec4 in = s.insetsPt * pt;
        // Turns insets into a rectangle in pixels. For the portrait phone the top is 32 x 2.625 =
        // 84 and the bottom inset 63, so the safe height is 2401.875 - 84 - 63 = 2254.875.
        const Rect safe{in.x, in.y, screen.x - in.x - in.z, screen.y - in.y - in.w};
        Engine engine;
        UISystem& ui = engine.addService(std::make_unique<UISystem>(engine));
        ImmediateGui& gui = ui.gui();
        StandInAdsOverlay overlay;
        ui.afterLateUpdate(0.0f);
        // Drawn by hand between the two UI calls, as no engine step runs here. The safe area goes
        // in as x, y, width and height, not as insets, and the last argument is the language index
        // whose caption is expected below.
        overlay.draw(ads, gui, screen, pt, Vec4(safe.x, safe.y, safe.width, safe.height), 1);
        ui.guiPass();
        int buttons = 0;
        for (const ImmediateGui::Control& c : gui.controls()) {
            if (c.kind == ImmediateGui::ControlKind::Label) {
                // The smallest text is 16 points, or 42 px at 2.625 px per point; the 0.01 absorbs
                // float rounding.
                EXPECT_GE(c.fontSize, 16.0f * pt - 0.01f) << c.text;
            }
            if (c.kind != ImmediateGui::ControlKind::Button) continue;
            ++buttons;
            EXPECT_EQ(c.text, StandInAdsOverlay::texts(1).close);
            // 48 points a side is 126 px on the phones and 48 px in the desktop window.
            EXPECT_GE(c.rect.width, 48.0f * pt);
            EXPECT_GE(c.rect.height, 48.0f * pt);
            EXPECT_GE(c.fontSize, 16.0f * pt);
            EXPECT_GE(c.rect.x, safe.x);
            EXPECT_GE(c.rect.y, safe.y);
            EXPECT_LE(c.rect.x + c.rect.width, safe.x + safe.width);
            EXPECT_LE(c.rect.y + c.rect.height, safe.y + safe.height);
        }
        // Without this count the loop would pass even if no button had been drawn.
        EXPECT_EQ(buttons, 1);
    }
}

} // namespace
} // namespace sneak

/*
 * Stands in for both ad networks without ever answering on its own. A call from the game appends
 * its line to the fake's record and, where an answer is due, stores the listener, options or
 * handler it came with. The test's later answer helper runs that stored callback at once, on the
 * test's own stack, so the matching request has to come first. A few pure queries, such as whether
 * a banner is loaded or an ad can be shown, leave no line.
 */
#pragma once
// Recording fakes of the two ad networks for game tests. Each call is recorded as a line of text
// ("show Android_Interstitial"); the test then answers as the network would, between frames, with
// the helpers below (loaded(), failToLoad(), showComplete(), interstitialLoads(), ...).
//
//   testing::RecordingAdNetworks ads;
//   ads.install(engine);                      // before the ad manager's first frame
//   ...; EXPECT_EQ(ads.zendra.count("show Android_Interstitial"), 1);

#include "engine/adnet/AdNetworks.h"
#include "engine/adnet/KestroNetwork.h"
#include "engine/adnet/ZendraNetwork.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sneak::testing {

// Commas go between keywords without spaces, so "a" and "b" give "[a,b]" and an empty request
// gives "[]"; tests match this text exactly.
inline std::string joinKeywords(const KestroAdRequest& request) {
    std::string out = "[";
    for (size_t i = 0; i < request.keywords.size(); ++i) out += (i ? "," : "") + request.keywords[i];
    return out + "]";
}

/// The calls a fake has seen, in order.
class CallRecord {
public:
    std::vector<std::string> calls;

    // Compares whole lines: count("hideBanner") leaves out "hideBanner destroy".
    int count(std::string_view call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    /// Calls starting with `prefix`.
    int countStarting(std::string_view prefix) const {
        // rfind from position 0 can match only at the start, which makes it a prefix test. "load "
        // with its space leaves out "loadBanner ...", while "load" counts both.
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // Forgets the lines only. Stored listeners, pending loads and flags stay, so a test can clear
    // midway and still answer an earlier request.
    void clear() { calls.clear(); }

protected:
    void record(std::string call) { calls.push_back(std::move(call)); }
};

// Listeners are kept as plain pointers, not owned, so they must still be alive when the test
// answers. Load and show listeners sit in separate maps by placement id, while banner options have
// a single slot each.
class RecordingZendra : public ZendraNetwork, public CallRecord {
public:
    void initialize(const std::string& gameId, bool testMode, ZendraInitializationListener* listener) override {
        record("initialize " + gameId + (testMode ? " test" : " live"));
        initListener = listener;
    }
    void load(const std::string& placementId, ZendraLoadListener* listener) override {
        record("load " + placementId);
        // A second load of the same placement replaces the listener. Answering does not remove the
        // entry, so one load can be answered more than once.
        loadListeners[placementId] = listener;
    }
    void show(const std::string& placementId, ZendraShowListener* listener) override {
        record("show " + placementId);
        showListeners[placementId] = listener;
    }
    void setBannerPosition(ZendraBannerPosition position) override {
        record("setBannerPosition " + std::to_string(static_cast<int>(position)));
    }
    void loadBanner(const std::string& placementId, ZendraBannerLoadOptions options) override {
        record("loadBanner " + placementId);
        bannerLoad = std::move(options);
    }
    void showBanner(const std::string& placementId, ZendraBannerOptions options) override {
        record("showBanner " + placementId);
        bannerShow = std::move(options);
        // Showing before the load has succeeded leaves the banner invisible, and a later
        // bannerLoadSucceeds() does not reveal it; that takes another showBanner.
        if (bannerLoaded) bannerVisible = true;
    }
    void hideBanner(bool destroy) override {
        record(destroy ? "hideBanner destroy" : "hideBanner");
        bannerVisible = false;
        // A plain hide keeps the banner loaded, so the next showBanner makes it visible again.
        // After a destroy, bannerLoadSucceeds() has to come first.
        if (destroy) bannerLoaded = false;
    }
    bool isBannerLoaded() const override { return bannerLoaded; }

    // --- answers, sent by the test ------------------------------------------------------------
    void finishInitialization(bool ok = true) {
        // Answering before initialize was called does nothing.
        if (!initListener) return;
        if (ok)
            initListener->OnInitializationComplete();
        else
            initListener->OnInitializationFailed(ZendraInitializationError::InvalidArgument, "The game id is empty");
    }
    // at() throws for a placement that was never loaded, so a wrong id fails the test instead of
    // passing quietly.
    void loaded(const std::string& placementId) { loadListeners.at(placementId)->OnZendraAdsAdLoaded(placementId); }
    void failToLoad(const std::string& placementId, ZendraLoadError error = ZendraLoadError::NoFill,
                    const std::string& message = "No fill") {
        loadListeners.at(placementId)->OnZendraAdsFailedToLoad(placementId, error, message);
    }
    void showFailure(const std::string& placementId, ZendraShowError error = ZendraShowError::NotReady,
                     const std::string& message = "not ready") {
        showListeners.at(placementId)->OnZendraAdsShowFailure(placementId, error, message);
    }
    void showComplete(const std::string& placementId, ZendraShowCompletionState state) {
        showListeners.at(placementId)->OnZendraAdsShowComplete(placementId, state);
    }
    void bannerLoadSucceeds() {
        // Set before the callback runs, so a callback that calls showBanner straight away gets a
        // visible banner.
        bannerLoaded = true;
        if (bannerLoad.loadCallback) bannerLoad.loadCallback();
    }
    void bannerLoadFails(const std::string& message = "No fill") {
        // Leaves bannerLoaded as it was, so a banner loaded earlier still counts as loaded.
        if (bannerLoad.errorCallback) bannerLoad.errorCallback(message);
    }

    ZendraInitializationListener* initListener = nullptr;
    std::map<std::string, ZendraLoadListener*> loadListeners;
    std::map<std::string, ZendraShowListener*> showListeners;
    ZendraBannerLoadOptions bannerLoad;
    ZendraBannerOptions bannerShow;
    bool bannerLoaded = false;
    bool bannerVisible = false;
};

// Hands out ads and banner views that the receiver owns but that refer back to this fake, so it
// must outlive them. Interstitial loads wait in a queue until the test answers them, oldest first.
class RecordingKestro : public KestroNetwork, public CallRecord {
public:
    class Interstitial : public KestroInterstitialAd {
    public:
        Interstitial(RecordingKestro& owner, KestroResponseInfo info) : m_owner(owner), m_info(std::move(info)) {
            m_owner.m_live.push_back(this);
        }
        // Leaving the list on destruction keeps interstitial() from returning a deleted ad.
        ~Interstitial() override { std::erase(m_owner.m_live, this); }
        // Neither flag is ever reset here, so an ad can be shown once at most. A destroyed ad
        // stays in the owner's list until the object itself is deleted.
        bool canShowAd() const override { return !shown && !destroyed; }
        void show() override {
            m_owner.record("interstitial.show");
            shown = true;
        }
        void destroy() override {
            m_owner.record("interstitial.destroy");
            destroyed = true;
        }
        const KestroResponseInfo* getResponseInfo() const override { return &m_info; }
        bool shown = false;
        bool destroyed = false;

    private:
        RecordingKestro& m_owner;
        KestroResponseInfo m_info;
    };

    class Banner : public KestroBannerView {
    public:
        Banner(RecordingKestro& owner, std::string id) : m_owner(owner), m_id(std::move(id)) {
            ++m_owner.liveBannerViews;
        }
        // Counts objects, not destroy() calls: a view that was destroyed but is still held keeps
        // the count up.
        ~Banner() override { --m_owner.liveBannerViews; }
        void loadAd(const KestroAdRequest& request) override {
            m_owner.record("banner.loadAd " + joinKeywords(request));
        }
        void destroy() override { m_owner.record("banner.destroy"); }
        const std::string& adUnitId() const override { return m_id; }

    private:
        RecordingKestro& m_owner;
        std::string m_id;
    };

    void setRaiseAdEventsOnMainThread(bool mainThread) override {
        record(mainThread ? "setRaiseAdEventsOnMainThread true" : "setRaiseAdEventsOnMainThread false");
    }
    void initialize(std::function<void(const KestroInitializationStatus&)> onComplete) override {
        record("initialize");
        // No helper answers this one; the test calls initComplete itself with a status of its
        // choice.
        initComplete = std::move(onComplete);
    }
    std::unique_ptr<KestroBannerView> createBannerView(const std::string& adUnitId, KestroAdSize size,
                                                       KestroAdPosition position) override {
        record("createBannerView " + adUnitId + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
               " " + std::to_string(static_cast<int>(position)));
        return std::make_unique<Banner>(*this, adUnitId);
    }
    void loadInterstitial(const std::string& adUnitId, const KestroAdRequest& request,
                          KestroInterstitialLoadHandler onLoaded) override {
        record("loadInterstitial " + adUnitId + " " + joinKeywords(request));
        pendingLoads.push_back(std::move(onLoaded));
    }

    // --- answers, sent by the test ------------------------------------------------------------
    /// Completes the oldest pending interstitial load with an ad.
    void interstitialLoads(KestroResponseInfo info = {"resp-1", "FakeAdapter"}) {
        // The handler leaves the queue before it runs, so a handler that requests another ad at
        // once only adds to the end, and that load waits for its own answer.
        auto handler = takeLoad();
        handler(std::make_unique<Interstitial>(*this, std::move(info)), nullptr);
    }
    void interstitialFailsToLoad(KestroAdError error = {3, "com.kestro.ads", "No fill."}) {
        auto handler = takeLoad();
        // The error is a local of this call, so the handler's pointer to it is good only until the
        // handler returns.
        handler(nullptr, &error);
    }
    /// The interstitial the game holds now (the newest live one), or null.
    Interstitial* interstitial() const { return m_live.empty() ? nullptr : m_live.back(); }
    // Needs a live interstitial, as interstitial() is null without one. It does not check that the
    // ad was shown.
    void closeInterstitial() { interstitial()->OnAdFullScreenContentClosed.raise(); }
    void interstitialFailsToOpen(KestroAdError error = {1, "com.kestro.ads", "The ad has already been shown."}) {
        interstitial()->OnAdFullScreenContentFailed.raise(error);
    }

    std::function<void(const KestroInitializationStatus&)> initComplete;
    std::vector<KestroInterstitialLoadHandler> pendingLoads;
    int liveBannerViews = 0;

private:
    KestroInterstitialLoadHandler takeLoad() {
        // Needs at least one pending load; front() on an empty vector is undefined.
        KestroInterstitialLoadHandler h = std::move(pendingLoads.front());
        pendingLoads.erase(pendingLoads.begin());
        return h;
    }
    // Not owned; in order of creation, so the last is the newest.
    std::vector<Interstitial*> m_live;
};

/// Both fakes, and the AdNetworks service pointed at them.
struct RecordingAdNetworks {
    RecordingZendra zendra;
    RecordingKestro kestro;

    /// Points the engine's AdNetworks service at the fakes (adds the service when missing).
    /// The fakes must outlive the engine's use of them: declare them before the engine/fixture.
    AdNetworks& install(Engine& engine) {
        // An existing service is redirected in place, not replaced, so references the game already
        // holds to it reach the fakes too.
        if (AdNetworks* existing = engine.service<AdNetworks>()) {
            existing->use(zendra, kestro);
            return *existing;
        }
        return engine.addService(std::make_unique<AdNetworks>(zendra, kestro));
    }
};

} // namespace sneak::testing

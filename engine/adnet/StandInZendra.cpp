/*
 * Plays the part of an ad network inside the process: each request is judged by the configuration
 * and the start-up state, and answers are queued on the shared StandInAds clock instead of being
 * given inside the call. The state goes from NotStarted through Starting to Ready or Failed, and
 * loads asked for meanwhile wait for that moment. A successful load puts its placement in
 * m_loaded; show takes it out and opens a card. Banners follow their own path of load, show and
 * hide with one strip handle. Queued work that touches this object first checks m_alive.
 */
#include "engine/adnet/StandInZendra.h"

#include <algorithm>

namespace sneak {

namespace {

// Relies on both enums giving each position the same number; reordering one of them would move
// banners without a compile error.
AdAnchor anchorOf(ZendraBannerPosition p) { return static_cast<AdAnchor>(static_cast<int>(p)); }

// Runs `call` on the listener later, when both the network and the listener still live.
template <class L, class F>
std::function<void()> toListener(const std::shared_ptr<bool>& network, L* listener, F call) {
    // Held weakly, so a waiting call does not keep the network's flag in existence. A null
    // listener leaves `alive` empty, and the call is then dropped.
    std::weak_ptr<bool> net = network;
    std::shared_ptr<const bool> alive = listener ? listener->receiverAlive() : nullptr;
    // The listener is kept as a raw pointer that may dangle by the time this runs, so it is
    // touched only after its own flag has been read as true.
    return [net, alive, listener, call] {
        auto n = net.lock();
        if (n && *n && alive && *alive) call(*listener);
    };
}

} // namespace

// Both arguments are kept as references and must outlive this object. The configuration is read
// again at each request, so changed values apply to later requests.
StandInZendra::StandInZendra(StandInAds& ads, const AdNetConfig& config) : m_ads(ads), m_config(config) {}

StandInZendra::~StandInZendra() {
    *m_alive = false;
    // The strip lives in m_ads and would stay on screen without this, so m_ads must still exist
    // here.
    if (m_bannerStrip) m_ads.removeBanner(m_bannerStrip);
}

// With the start due at 12 s, the clock at 10 s and a delay of 0.5 s the result is 2 s. Once the
// start time has passed the difference is negative and the plain delay wins.
float StandInZendra::afterStart(float delay) const {
    return std::max(delay, static_cast<float>(m_readyAt - m_ads.now()));
}

void StandInZendra::initialize(const std::string& gameId, bool testMode, ZendraInitializationListener* listener) {
    // A second initialisation is ignored, as the network does.
    if (m_state != State::NotStarted) return;
    m_state = State::Starting;
    m_testMode = testMode;
    m_readyAt = m_ads.now() + m_config.zendra.initializationDelay;
    // An empty game id fails even when the configuration lets the start succeed.
    bool ok = m_config.zendra.initializes && !gameId.empty();
    std::weak_ptr<bool> net = m_alive;
    // Queued ahead of the listener's answer with the same delay, so that the state has already
    // changed when the listener reacts, for example by loading at once. This order counts on equal
    // delays running in the order they were queued.
    m_ads.later(m_config.zendra.initializationDelay, [this, net, ok] {
        if (auto n = net.lock(); n && *n) m_state = ok ? State::Ready : State::Failed;
    });
    m_ads.later(m_config.zendra.initializationDelay,
                toListener(m_alive, listener, [ok, emptyId = gameId.empty()](ZendraInitializationListener& l) {
                    // When the id is empty and the configuration also refuses the start, the empty
                    // id is what gets reported.
                    if (ok)
                        l.OnInitializationComplete();
                    else if (emptyId)
                        l.OnInitializationFailed(ZendraInitializationError::InvalidArgument, "The game id is empty");
                    else
                        l.OnInitializationFailed(ZendraInitializationError::InternalError,
                                                 "The network could not start");
                }));
}

void StandInZendra::load(const std::string& placementId, ZendraLoadListener* listener) {
    const AdPlacementConfig& p = m_config.zendraPlacement(placementId);
    // Before initialize has been called there is no start time to wait for, so the answer comes
    // without delay.
    float delay = m_state == State::NotStarted ? 0.0f : afterStart(p.loadDelay);
    // Fill and the capped flag are copied now, while the state and the cap allowance are read when
    // the answer is due. With a null listener the whole answer is dropped, so the placement is not
    // entered in m_loaded either.
    auto answer =
        toListener(m_alive, listener, [this, placementId, fill = p.fill, capped = p.capped](ZendraLoadListener& l) {
            if (m_state != State::Ready)
                return l.OnZendraAdsFailedToLoad(placementId, ZendraLoadError::InitializeFailed,
                                                 "Zendra is not initialized");
            // Past the frequency cap the network has nothing to serve, as for any other no-fill.
            if (!fill || (capped && !m_ads.cappedAdAllowed()))
                return l.OnZendraAdsFailedToLoad(placementId, ZendraLoadError::NoFill,
                                                 "No fill for placement " + placementId);
            // Entered before the notification, so the listener may call show from inside it.
            // Loading the same placement twice still gives one show, as this is a set.
            m_loaded.insert(placementId);
            l.OnZendraAdsAdLoaded(placementId);
        });
    m_ads.later(delay, std::move(answer));
}

void StandInZendra::show(const std::string& placementId, ZendraShowListener* listener) {
    // Failures are queued too, so the caller's listener is not entered while show is still
    // running.
    auto failure = [&](ZendraShowError e, std::string message) {
        m_ads.later(0.0f, toListener(m_alive, listener, [placementId, e, message](ZendraShowListener& l) {
                        l.OnZendraAdsShowFailure(placementId, e, message);
                    }));
    };
    if (m_state != State::Ready) return failure(ZendraShowError::NotInitialized, "Zendra is not initialized");
    if (m_ads.card().up) return failure(ZendraShowError::AlreadyShowing, "Another ad is showing");
    auto it = m_loaded.find(placementId);
    if (it == m_loaded.end()) return failure(ZendraShowError::NotReady, "Placement " + placementId + " is not ready");
    const AdPlacementConfig& p = m_config.zendraPlacement(placementId);
    // An ad loaded before another capped ad showed has expired under the cap.
    if (p.capped && !m_ads.cappedAdAllowed()) {
        // The expired ad is removed, so the placement needs a new load even after the cap allows
        // ads again.
        m_loaded.erase(it);
        return failure(ZendraShowError::NotReady, "Placement " + placementId + " is not ready");
    }
    // The ad is used up before its outcome is known: a playback failure also costs the load.
    m_loaded.erase(it);
    if (p.show == AdShowOutcome::Failed)
        return failure(ZendraShowError::VideoPlayerError, "The video player could not play the ad");
    ZendraShowCompletionState state =
        p.show == AdShowOutcome::Completed ? ZendraShowCompletionState::Completed : ZendraShowCompletionState::Skipped;
    auto complete = toListener(m_alive, listener, [placementId, state](ZendraShowListener& l) {
        l.OnZendraAdsShowComplete(placementId, state);
    });
    std::weak_ptr<bool> net = m_alive;
    m_ads.openCard(
        "Zendra", placementId, p.countdown,
        [this, net, complete] {
            // Closing the card only queues the completion. The flag is checked first because m_ads
            // is reached through this object.
            if (auto n = net.lock(); n && *n) m_ads.later(0.0f, complete);
        },
        p.capped);
    m_ads.later(0.0f, toListener(m_alive, listener,
                                 [placementId](ZendraShowListener& l) { l.OnZendraAdsShowStart(placementId); }));
}

void StandInZendra::setBannerPosition(ZendraBannerPosition position) {
    m_bannerPosition = position;
    // A handle of 0 means no strip is up; the position is then just kept for the next showBanner.
    if (m_bannerStrip) m_ads.moveBanner(m_bannerStrip, anchorOf(position));
}

void StandInZendra::loadBanner(const std::string& placementId, ZendraBannerLoadOptions options) {
    const AdPlacementConfig& p = m_config.zendraPlacement(placementId);
    float delay = m_state == State::NotStarted ? 0.0f : afterStart(p.loadDelay);
    std::weak_ptr<bool> net = m_alive;
    m_ads.later(delay, [this, net, placementId, fill = p.fill, options = std::move(options)] {
        // Has to come before any member is read, since the object may be gone when the delay ends.
        if (auto n = net.lock(); !n || !*n) return;
        if (m_state != State::Ready) {
            if (options.errorCallback) options.errorCallback("Zendra is not initialized");
        } else if (!fill) {
            if (options.errorCallback) options.errorCallback("No fill for placement " + placementId);
        } else {
            // One banner is held at a time: loading another placement replaces the name, and
            // showBanner for the earlier one then does nothing. Both members are set before the
            // callback, so it can show the banner directly.
            m_bannerLoaded = true;
            m_bannerPlacement = placementId;
            if (options.loadCallback) options.loadCallback();
        }
    });
}

void StandInZendra::showBanner(const std::string& placementId, ZendraBannerOptions options) {
    if (!m_bannerLoaded || placementId != m_bannerPlacement) return;
    // A second show reuses the strip that is up; it replaces the stored handlers and reports the
    // show again.
    if (!m_bannerStrip)
        m_bannerStrip = m_ads.addBanner("Zendra", placementId, anchorOf(m_bannerPosition), Vec2(320.0f, 50.0f));
    m_bannerShown = std::move(options);
    if (auto shown = m_bannerShown.showCallback) m_ads.later(0.0f, shown);
}

void StandInZendra::hideBanner(bool destroy) {
    if (m_bannerStrip) {
        m_ads.removeBanner(m_bannerStrip);
        m_bannerStrip = 0;
        // The hide handler runs only if a strip was up, and it is copied out before the stored
        // handlers are cleared below.
        if (auto hidden = m_bannerShown.hideCallback) m_ads.later(0.0f, hidden);
    }
    m_bannerShown = {};
    // Without `destroy` the banner can be shown again with no new load.
    if (destroy) m_bannerLoaded = false;
}

} // namespace sneak

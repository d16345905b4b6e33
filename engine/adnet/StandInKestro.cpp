/*
 * Plays the Kestro network locally, answering loads and shows through StandInAds with the delays,
 * fills and countdowns the config gives for each ad unit. A banner becomes a strip in StandInAds,
 * while an interstitial borrows its single full-screen card. Callers own the ads and may drop them
 * before an answer arrives, so each ad and the network itself hold an alive token, and delayed
 * callbacks check weak copies of it before using the object. Completions and events come from a
 * later tick, not from inside the call that caused them.
 */
#include "engine/adnet/StandInKestro.h"

#include <fmt/format.h>

namespace sneak {

namespace {

constexpr const char* kDomain = "com.kestro.ads";

AdAnchor anchorOf(KestroAdPosition p) {
    switch (p) {
    case KestroAdPosition::Top: return AdAnchor::TopCenter;
    case KestroAdPosition::Bottom: return AdAnchor::BottomCenter;
    case KestroAdPosition::TopLeft: return AdAnchor::TopLeft;
    case KestroAdPosition::TopRight: return AdAnchor::TopRight;
    case KestroAdPosition::BottomLeft: return AdAnchor::BottomLeft;
    case KestroAdPosition::BottomRight: return AdAnchor::BottomRight;
    case KestroAdPosition::Center: return AdAnchor::Center;
    }
    return AdAnchor::BottomCenter;
}

// Both tests count: lock() fails once the token is freed, and the flag already reads false while
// the owner's destructor is still running.
bool alive(const std::weak_ptr<bool>& token) {
    auto t = token.lock();
    return t && *t;
}

class Banner : public KestroBannerView {
public:
    Banner(StandInAds& ads, const AdNetConfig& config, std::weak_ptr<bool> network, std::string adUnitId,
           KestroAdSize size, KestroAdPosition position)
        : m_ads(ads), m_config(config), m_network(std::move(network)), m_adUnitId(std::move(adUnitId)), m_size(size),
          m_position(position) {}
    ~Banner() override {
        *m_alive = false;
        // Once the network is gone the StandInAds may be gone too, so the strip is removed only
        // while the network's token is alive.
        if (alive(m_network)) hide();
    }

    void loadAd(const KestroAdRequest& /*request*/) override {
        if (m_destroyed) return;
        const AdPlacementConfig& p = m_config.kestroAdUnit(m_adUnitId);
        std::weak_ptr<bool> self = m_alive;
        std::weak_ptr<bool> net = m_network;
        m_ads.later(p.loadDelay, [this, self, net, fill = p.fill] {
            // The tokens are tested first because the members may be read only if this banner
            // still exists. The m_strip test makes two loads in flight add one strip, and an
            // unfilled load ends here without any event.
            if (!alive(self) || !alive(net) || m_destroyed || !fill || m_strip) return;
            m_strip = m_ads.addBanner("Kestro", m_adUnitId, anchorOf(m_position),
                                      Vec2(static_cast<float>(m_size.width), static_cast<float>(m_size.height)));
        });
    }
    void destroy() override {
        // Set for loads still on their way, which would otherwise add a strip after the view was
        // destroyed.
        m_destroyed = true;
        hide();
    }
    const std::string& adUnitId() const override { return m_adUnitId; }

private:
    void hide() {
        if (m_strip) m_ads.removeBanner(m_strip);
        m_strip = 0;
    }

    StandInAds& m_ads;
    const AdNetConfig& m_config;
    std::weak_ptr<bool> m_network;
    std::string m_adUnitId;
    KestroAdSize m_size;
    KestroAdPosition m_position;
    uint64_t m_strip = 0;
    bool m_destroyed = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class Interstitial : public KestroInterstitialAd {
public:
    Interstitial(StandInAds& ads, const AdNetConfig& config, std::weak_ptr<bool> network, std::string adUnitId,
                 KestroResponseInfo info)
        : m_ads(ads), m_config(config), m_network(std::move(network)), m_adUnitId(std::move(adUnitId)),
          m_info(std::move(info)) {}
    ~Interstitial() override { *m_alive = false; }

    // True does not promise a successful show: another card may be up, or the config may make the
    // presentation fail. It can also turn from false to true as the cap's wait runs out.
    bool canShowAd() const override { return !m_shown && !m_destroyed && !heldByCap(); }
    void show() override {
        std::weak_ptr<bool> self = m_alive;
        // The error is copied into the delayed answer because the caller's value is gone by the
        // next tick.
        auto fail = [&](KestroAdError error) {
            m_ads.later(0.0f, [this, self, error] {
                if (alive(self)) OnAdFullScreenContentFailed.raise(error);
            });
        };
        if (m_destroyed) return fail({4, kDomain, "The ad has been destroyed."});
        if (m_shown) return fail({1, kDomain, "The ad has already been shown."});
        // Tested before the cap, since a capped card on screen also makes cappedAdAllowed false;
        // this order reports error 2 rather than 3 in that case.
        if (m_ads.card().up) return fail({2, kDomain, "Another full-screen ad is showing."});
        if (heldByCap()) return fail({3, kDomain, "No ad can be shown under the frequency cap."});
        // The refusals above leave the ad unused, so it can be tried again. From here it is spent,
        // even when the configured outcome is a failed presentation, and another show gets error
        // 1.
        m_shown = true;
        const AdPlacementConfig& p = m_config.kestroAdUnit(m_adUnitId);
        if (p.show == AdShowOutcome::Failed) return fail({0, kDomain, "The ad could not be presented."});
        std::weak_ptr<bool> net = m_network;
        // The ad may be dropped while its card is up: the close reaches it only if it still lives.
        StandInAds* ads = &m_ads;
        m_ads.openCard(
            "Kestro", m_adUnitId, p.countdown,
            [ads, this, self, net] {
                // Guards the raw `ads` pointer: the card's handler may use it only while the
                // network lives. The ad's own token is checked later, just before the event is
                // raised.
                if (!alive(net)) return;
                ads->later(0.0f, [this, self] {
                    if (alive(self)) OnAdFullScreenContentClosed.raise();
                });
            },
            p.capped);
    }
    void destroy() override { m_destroyed = true; }
    const KestroResponseInfo* getResponseInfo() const override { return &m_info; }

private:
    bool heldByCap() const { return m_config.kestroAdUnit(m_adUnitId).capped && !m_ads.cappedAdAllowed(); }

    StandInAds& m_ads;
    const AdNetConfig& m_config;
    std::weak_ptr<bool> m_network;
    std::string m_adUnitId;
    KestroResponseInfo m_info;
    bool m_shown = false;
    bool m_destroyed = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace

StandInKestro::StandInKestro(StandInAds& ads, const AdNetConfig& config) : m_ads(ads), m_config(config) {}

// Clearing the token turns the answers and card callbacks that check it into no-ops. AdNetworks
// destroys this object before the StandInAds it refers to.
StandInKestro::~StandInKestro() { *m_alive = false; }

void StandInKestro::initialize(std::function<void(const KestroInitializationStatus&)> onComplete) {
    std::weak_ptr<bool> net = m_alive;
    m_ads.later(m_config.kestro.initializationDelay, [net, onComplete = std::move(onComplete)] {
        if (!alive(net) || !onComplete) return;
        KestroInitializationStatus status;
        status.adapters.push_back({"StandInKestro", true});
        onComplete(status);
    });
}

std::unique_ptr<KestroBannerView> StandInKestro::createBannerView(const std::string& adUnitId, KestroAdSize size,
                                                                  KestroAdPosition position) {
    // The banner takes the network's token as a weak pointer, so holding a banner does not keep
    // the token alive.
    return std::make_unique<Banner>(m_ads, m_config, m_alive, adUnitId, size, position);
}

void StandInKestro::loadInterstitial(const std::string& adUnitId, const KestroAdRequest& /*request*/,
                                     KestroInterstitialLoadHandler onLoaded) {
    const AdPlacementConfig& p = m_config.kestroAdUnit(adUnitId);
    std::weak_ptr<bool> net = m_alive;
    // The number is taken when the load is asked for, so a load that ends in no fill uses one up
    // too.
    KestroResponseInfo info{fmt::format("stand-in-{}", m_nextResponse++), "StandInKestro"};
    m_ads.later(p.loadDelay,
                [this, net, adUnitId, fill = p.fill, capped = p.capped, info, onLoaded = std::move(onLoaded)] {
                    if (!alive(net) || !onLoaded) return;
                    // Past the frequency cap the network has nothing to serve, as for any other no-fill.
                    if (!fill || (capped && !m_ads.cappedAdAllowed())) {
                        // The error lives on this stack frame, so the handler must copy it to keep
                        // it after returning.
                        KestroAdError error{3, kDomain, "No fill."};
                        return onLoaded(nullptr, &error);
                    }
                    // Passing the cap here does not reserve a turn: show() asks again, because
                    // another capped card may have been shown since.
                    onLoaded(std::make_unique<Interstitial>(m_ads, m_config, m_alive, adUnitId, info), nullptr);
                });
}

} // namespace sneak

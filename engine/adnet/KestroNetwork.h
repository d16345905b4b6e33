#pragma once
// Kestro, the second ad network: banner views and interstitials addressed by ad-unit id.
//
// Loads are asynchronous: the completion handler and the ad's events run later on the main
// thread, never inside the call. Handlers that capture their owner must check that it still lives
// (a Ref does). Banner views and interstitials belong to whoever asked for them; destroying or
// dropping one ends its display and its events.

#include "engine/adnet/AdEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sneak {

/// A request for an ad, with targeting keywords.
struct KestroAdRequest {
    std::vector<std::string> keywords;

    KestroAdRequest& addKeyword(std::string keyword) {
        keywords.push_back(std::move(keyword));
        return *this;
    }
};

/// Why a load or a show failed.
struct KestroAdError {
    int code = 0;
    std::string domain;
    std::string message;
    /// "Code: 3, Domain: com.kestro.ads, Message: No fill."
    std::string text() const;
};

/// Who served an ad.
struct KestroResponseInfo {
    std::string responseId;
    std::string adapter;
    /// "Response ID: ..., Adapter: ..."
    std::string text() const;
};

/// Banner sizes in density-independent points.
struct KestroAdSize {
    int width = 320;
    int height = 50;
    /// The network's standard banner, 320 × 50.
    static KestroAdSize banner() { return {320, 50}; }
    bool operator==(const KestroAdSize&) const = default;
};

enum class KestroAdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct KestroInitializationStatus {
    /// Adapter names and whether each is ready.
    std::vector<std::pair<std::string, bool>> adapters;
};

/// A banner view: once loaded with a request, it is displayed at its position until destroyed.
class KestroBannerView {
public:
    virtual ~KestroBannerView() = default;
    virtual void loadAd(const KestroAdRequest& request) = 0;
    /// Takes the view off the screen for good; later loads do nothing.
    virtual void destroy() = 0;
    virtual const std::string& adUnitId() const = 0;
};

/// A loaded interstitial.
class KestroInterstitialAd {
public:
    virtual ~KestroInterstitialAd() = default;
    /// True while it is loaded, not yet shown and not destroyed.
    virtual bool canShowAd() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
    /// Who served it, or null when the network does not say.
    virtual const KestroResponseInfo* getResponseInfo() const = 0;

    /// The full-screen content was closed by the player.
    AdEvent<> OnAdFullScreenContentClosed;
    /// The full-screen content could not be opened.
    AdEvent<const KestroAdError&> OnAdFullScreenContentFailed;
};

/// Completion of an interstitial load: the ad, or null and the error.
using KestroInterstitialLoadHandler =
    std::function<void(std::unique_ptr<KestroInterstitialAd> ad, const KestroAdError* error)>;

class KestroNetwork {
public:
    virtual ~KestroNetwork() = default;

    /// Asks for ad events on the main thread (the game's only thread for game code).
    virtual void setRaiseAdEventsOnMainThread(bool mainThread) = 0;
    virtual void initialize(std::function<void(const KestroInitializationStatus&)> onComplete) = 0;

    /// A new banner view for `adUnitId`; shows nothing until it loads a request.
    virtual std::unique_ptr<KestroBannerView> createBannerView(const std::string& adUnitId, KestroAdSize size,
                                                               KestroAdPosition position) = 0;
    /// Loads an interstitial; `onLoaded` gets it, or the error.
    virtual void loadInterstitial(const std::string& adUnitId, const KestroAdRequest& request,
                                  KestroInterstitialLoadHandler onLoaded) = 0;
};

} // namespace sneak

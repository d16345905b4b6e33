#pragma once
// A local Kestro that behaves like the real network: banner views show a strip at their corner
// once loaded, interstitials load later per the configuration and show as cards on the ad screen.

#include "engine/adnet/AdNetConfig.h"
#include "engine/adnet/KestroNetwork.h"
#include "engine/adnet/StandInAds.h"

namespace sneak {

class StandInKestro : public KestroNetwork {
public:
    StandInKestro(StandInAds& ads, const AdNetConfig& config);
    ~StandInKestro() override;

    /// The stand-in has no other thread: its events always come on the main thread.
    void setRaiseAdEventsOnMainThread(bool /*mainThread*/) override {}
    void initialize(std::function<void(const KestroInitializationStatus&)> onComplete) override;
    std::unique_ptr<KestroBannerView> createBannerView(const std::string& adUnitId, KestroAdSize size,
                                                       KestroAdPosition position) override;
    void loadInterstitial(const std::string& adUnitId, const KestroAdRequest& request,
                          KestroInterstitialLoadHandler onLoaded) override;

private:
    StandInAds& m_ads;
    const AdNetConfig& m_config;
    uint64_t m_nextResponse = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sneak

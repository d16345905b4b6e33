#pragma once
// A local Zendra that behaves like the real network: answers come later, fill and show outcomes
// follow the configuration, full-screen ads are cards on the shared ad screen.

#include "engine/adnet/AdNetConfig.h"
#include "engine/adnet/StandInAds.h"
#include "engine/adnet/ZendraNetwork.h"

#include <set>
#include <string>

namespace sneak {

class StandInZendra : public ZendraNetwork {
public:
    StandInZendra(StandInAds& ads, const AdNetConfig& config);
    ~StandInZendra() override;

    void initialize(const std::string& gameId, bool testMode, ZendraInitializationListener* listener) override;
    void load(const std::string& placementId, ZendraLoadListener* listener) override;
    void show(const std::string& placementId, ZendraShowListener* listener) override;
    void setBannerPosition(ZendraBannerPosition position) override;
    void loadBanner(const std::string& placementId, ZendraBannerLoadOptions options) override;
    void showBanner(const std::string& placementId, ZendraBannerOptions options) override;
    void hideBanner(bool destroy) override;
    bool isBannerLoaded() const override { return m_bannerLoaded; }

    bool testMode() const { return m_testMode; }

private:
    enum class State { NotStarted, Starting, Ready, Failed };
    /// Seconds until an answer that needs the network started (loads asked for early wait).
    float afterStart(float delay) const;

    StandInAds& m_ads;
    const AdNetConfig& m_config;
    State m_state = State::NotStarted;
    double m_readyAt = 0.0;
    bool m_testMode = false;
    std::set<std::string, std::less<>> m_loaded;
    bool m_bannerLoaded = false;
    std::string m_bannerPlacement;
    ZendraBannerPosition m_bannerPosition = ZendraBannerPosition::BottomCenter;
    uint64_t m_bannerStrip = 0;
    ZendraBannerOptions m_bannerShown;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sneak

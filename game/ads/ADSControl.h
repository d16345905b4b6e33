#pragma once
// The ad manager: shows every advertisement of the game through two networks, Zendra first and
// Kestro as the fallback, and reads a remote switch page once when it is created.
//
// One manager is in use at a time (AdManagerState's `Instance`); it keeps its scene object across
// scene loads. A manager created later (its scene loaded again) removes itself on its first frame.
// The rest of the game finds the manager through the AdManagerState service, calls ShowSimpleAd,
// ShowRewardAd, ShowBanner and HideBanner, and reads AdsSwitchedOff there before asking for an
// interstitial.

#include "engine/adnet/KestroNetwork.h"
#include "engine/adnet/ZendraNetwork.h"
#include "engine/core/Behaviour.h"

#include <memory>
#include <string>

namespace sneak {

class AdManagerState;
class HttpClient;
class PrefsStore;
class TypeRegistry;

class ADSControl : public Behaviour,
                   public ZendraInitializationListener,
                   public ZendraLoadListener,
                   public ZendraShowListener {
public:
    static void registerType(TypeRegistry& registry);

    /// 1 from HideBanner until the next ShowBanner that gets past the switch test.
    int BannerHidden = 0;
    /// Zendra's game identifier.
    std::string GameId = "4871243";

private:
    /// Where Zendra shows its banner (0..6: top-left, top-centre, top-right, bottom-left,
    /// bottom-centre, bottom-right, centre).
    ZendraBannerPosition _bannerPosition = ZendraBannerPosition::BottomLeft;
    /// Consecutive load failures of the interstitial placement.
    int _interstitialRetries = 0;
    /// Consecutive load failures of the rewarded placement.
    int _rewardedRetries = 0;
    /// Kestro banner ad-unit id.
    std::string _bannerAdUnitId = "kestro-banner-sneak-android";
    std::unique_ptr<KestroBannerView> _bannerView;
    /// Kestro interstitial ad-unit id.
    std::string _interstitialAdUnitId = "kestro-interstitial-sneak-android";
    std::unique_ptr<KestroInterstitialAd> _interstitialAd;

    static const std::string _interstitialPlacement;
    static const std::string _rewardedPlacement;
    static const std::string _bannerPlacement;

public:
    // Entries for the rest of the game.
    void ShowSimpleAd();
    void ShowAd();
    void ShowRewardedVideo();
    void ShowRewardAd();
    void ShowBanner();
    void HideBanner();

    // Loaders and show steps.
    void LoadZendraInterAd();
    void LoadZendraRewardAd();
    void LoadZendraBanner();
    void ShowZendraBannerAd();
    void LoadKestroBanner();
    void CreateBannerView();
    void DestroyAd();
    void LoadInterstitialAd();
    void ShowInterKestroAd();

    // Zendra's notifications.
    void OnInitializationComplete() override;
    void OnInitializationFailed(ZendraInitializationError error, const std::string& message) override;
    void OnZendraAdsAdLoaded(const std::string& placementId) override;
    void OnZendraAdsFailedToLoad(const std::string& placementId, ZendraLoadError error,
                                 const std::string& message) override;
    void OnZendraAdsShowFailure(const std::string& placementId, ZendraShowError error,
                                const std::string& message) override;
    void OnZendraAdsShowStart(const std::string& placementId) override;
    void OnZendraAdsShowClick(const std::string& placementId) override;
    void OnZendraAdsShowComplete(const std::string& placementId, ZendraShowCompletionState state) override;

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDestroy() override;

private:
    Sequence FetchSwitchPage();

    void OnBannerLoaded();
    void OnBannerLoadError(const std::string& message);
    void HandleInterstitialLoad(std::unique_ptr<KestroInterstitialAd> ad, const KestroAdError* error);
    void RegisterInterstitialHandlers();
    void OnInterstitialClosed();
    void OnInterstitialShowFailed(const KestroAdError& error);

    /// Hides and unloads the Zendra banner and destroys the Kestro banner view.
    void removeEveryBanner();
    /// "AdsRemoved" reads nonzero.
    bool adsRemoved() const;
    /// The switch page has said "off".
    bool adsSwitchedOff() const;
    /// Every Kestro request carries the same single keyword.
    static KestroAdRequest buildRequest();

    ZendraNetwork* m_zendra = nullptr;
    KestroNetwork* m_kestro = nullptr;
    HttpClient* m_http = nullptr;
    PrefsStore* m_prefs = nullptr;
    /// The run's ad state (the engine's service); a manager without it removes itself.
    AdManagerState* m_state = nullptr;
    bool m_switchPageAsked = false;
    /// The switch page address of the ad settings, read when the manager is created.
    std::string m_configuredSwitchPage;
};

} // namespace sneak

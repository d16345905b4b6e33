#include "game/ads/ADSControl.h"

#include "game/ads/AdManagerState.h"
#include "game/ads/SwitchPage.h"

#include "engine/adnet/AdNetworks.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PrefsStore.h"
#include "game/PrefKeys.h"

#include <fmt/format.h>

#include <algorithm>

namespace sneak {

const std::string ADSControl::_interstitialPlacement = "Android_Interstitial";
const std::string ADSControl::_rewardedPlacement = "Android_Rewarded";
const std::string ADSControl::_bannerPlacement = "Banner_Android";

namespace {

// 2, 4, 8, 16, 32, 64, then 64 seconds from then on.
float retryDelay(int failures) { return static_cast<float>(1 << std::clamp(failures, 0, 6)); }

} // namespace

void ADSControl::registerType(TypeRegistry& registry) {
    registry.add<ADSControl>("ADSControl")
        .field("GameId", &ADSControl::GameId)
        .field("_bannerPosition", &ADSControl::_bannerPosition)
        .field("_bannerAdUnitId", &ADSControl::_bannerAdUnitId)
        .field("_interstitialAdUnitId", &ADSControl::_interstitialAdUnitId)
        .op("ShowSimpleAd", &ADSControl::ShowSimpleAd)
        .op("ShowAd", &ADSControl::ShowAd)
        .op("ShowRewardedVideo", &ADSControl::ShowRewardedVideo)
        .op("ShowRewardAd", &ADSControl::ShowRewardAd)
        .op("ShowBanner", &ADSControl::ShowBanner)
        .op("HideBanner", &ADSControl::HideBanner)
        .op("LoadZendraInterAd", &ADSControl::LoadZendraInterAd)
        .op("LoadZendraRewardAd", &ADSControl::LoadZendraRewardAd)
        .op("LoadZendraBanner", &ADSControl::LoadZendraBanner)
        .op("ShowZendraBannerAd", &ADSControl::ShowZendraBannerAd)
        .op("LoadKestroBanner", &ADSControl::LoadKestroBanner)
        .op("CreateBannerView", &ADSControl::CreateBannerView)
        .op("DestroyAd", &ADSControl::DestroyAd)
        .op("LoadInterstitialAd", &ADSControl::LoadInterstitialAd)
        .op("ShowInterKestroAd", &ADSControl::ShowInterKestroAd)
        .validate([](ADSControl& a, Validation& v) {
            int p = static_cast<int>(a._bannerPosition);
            if (p < 0 || p > 6)
                v.error("_bannerPosition", "must be 0 to 6 (top-left ... centre), got " + std::to_string(p));
            if (a.gameObject().parent())
                v.error("", "must sit on a root object, which is the one that survives scene loads");
        });
}

void ADSControl::awake() {
    if (auto* networks = engine().service<AdNetworks>()) {
        m_zendra = &networks->zendra();
        m_kestro = &networks->kestro();
        m_configuredSwitchPage = networks->config().switchPageAddress;
    }
    m_http = engine().service<HttpClient>();
    m_prefs = engine().service<PrefsStore>();
    m_state = engine().service<AdManagerState>();
    const char* missing = !m_zendra || !m_kestro ? "ad networks (the AdNetworks service is missing)"
                          : !m_state             ? "ad state (the AdManagerState service is missing)"
                                                 : nullptr;
    if (!missing) return;
    logError("ADSControl on '{}' has no {}; it removes itself", gameObject().path(), missing);
    // Until its removal at the end of the frame it does nothing: onEnable and start test the networks.
    m_zendra = nullptr;
    m_kestro = nullptr;
    engine().destroy(this);
}

void ADSControl::onEnable() {
    // The switch page is asked for once, when the manager is created (its first enable follows
    // its creation step at once); sequences can only start on a live behaviour.
    if (m_switchPageAsked || !m_zendra) return;
    m_switchPageAsked = true;
    startSequence(FetchSwitchPage());
}

void ADSControl::start() {
    // Without networks or state its removal is already queued: it does nothing meanwhile.
    if (!m_zendra || !m_kestro) return;
    if (m_state->Instance && m_state->Instance != this) {
        // A copy from a scene loaded again: the manager in use stays; this one goes before its
        // switch page can answer.
        stopAllSequences();
        engine().destroy(this);
        return;
    }
    m_state->Instance = this;
    GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    engine().keepAcrossLoads(*root);

    if (auto* networks = engine().service<AdNetworks>(); networks && m_prefs) {
        // The stand-ins' card speaks the stored language.
        PrefsStore* prefs = m_prefs;
        networks->setCardLanguage([prefs] { return prefs->getInt(prefkeys::kLanguage); });
    }

    m_zendra->initialize(GameId, false, this);
    LoadZendraInterAd();
    LoadZendraRewardAd();
    LoadZendraBanner();
    m_zendra->setBannerPosition(_bannerPosition);
    m_kestro->setRaiseAdEventsOnMainThread(true);
    m_kestro->initialize([](const KestroInitializationStatus&) {});
    LoadInterstitialAd();
    ShowBanner();
}

void ADSControl::onDestroy() {
    if (m_state && m_state->Instance == this) m_state->Instance = nullptr;
}

Sequence ADSControl::FetchSwitchPage() {
    // No page is hosted yet: the shipped ad settings name none, so a run asks nobody (no name
    // look-up either) and ads stay on.
    AdManagerState& state = *m_state;
    const std::string& address = state.SwitchPageAddress.empty() ? m_configuredSwitchPage : state.SwitchPageAddress;
    if (address.empty()) {
        // As for a page that cannot be reached, but without asking anyone. Read after the
        // first-frame check like an answer, so that a later copy says nothing.
        co_await nextFrame();
        logInfo("No switch page address is configured: ads stay on");
        state.AdsSwitchedOff = false;
        co_return;
    }
    HttpRequest webRequest = m_http ? m_http->get(address) : HttpRequest::failedWith("no HTTP client in this engine");
    // A request can be over the moment it is made (a refused address). The answer is still read
    // no sooner than the frame's sequence step, after the first-frame check: a later copy is gone
    // by then and never reads it.
    co_await nextFrame();
    co_await waitUntil([&webRequest] { return webRequest.done(); });
    const HttpResult& result = webRequest.result();
    if (result.failed) {
        logInfo("{}", result.error);
        state.AdsSwitchedOff = false;
    } else {
        const std::string& body = result.body;
        logInfo("{}", escapeControlCharacters(body));
        switch (judgeSwitchPage(body)) {
        case SwitchPageVerdict::KeepAsIs: logInfo("Break"); break;
        case SwitchPageVerdict::TurnOff:
            state.AdsSwitchedOff = true;
            removeEveryBanner();
            break;
        case SwitchPageVerdict::TurnOn: state.AdsSwitchedOff = false; break;
        }
    }
    webRequest.release();
}

bool ADSControl::adsRemoved() const { return m_prefs && m_prefs->getInt(prefkeys::kAdsRemoved) != 0; }

bool ADSControl::adsSwitchedOff() const { return m_state && m_state->AdsSwitchedOff; }

KestroAdRequest ADSControl::buildRequest() {
    KestroAdRequest request;
    request.addKeyword("zendra-kestro-sample");
    return request;
}

void ADSControl::ShowSimpleAd() {
    if (adsRemoved()) return;
    ShowAd();
}

void ADSControl::ShowAd() {
    logInfo("Showing Ad: {}", _interstitialPlacement);
    m_zendra->show(_interstitialPlacement, this);
}

void ADSControl::ShowRewardedVideo() {
    if (adsRemoved()) return;
    ShowRewardAd();
}

void ADSControl::ShowRewardAd() { m_zendra->show(_rewardedPlacement, this); }

void ADSControl::ShowBanner() {
    if (adsSwitchedOff()) return;
    BannerHidden = 0;
    if (adsRemoved()) return;
    if (m_zendra->isBannerLoaded())
        ShowZendraBannerAd();
    else
        LoadKestroBanner();
}

void ADSControl::HideBanner() {
    m_zendra->hideBanner(false);
    DestroyAd();
    BannerHidden = 1;
}

void ADSControl::LoadZendraInterAd() {
    logInfo("Loading Ad: {}", _interstitialPlacement);
    m_zendra->load(_interstitialPlacement, this);
}

void ADSControl::LoadZendraRewardAd() {
    logInfo("Loading Ad: {}", _rewardedPlacement);
    m_zendra->load(_rewardedPlacement, this);
}

void ADSControl::LoadZendraBanner() {
    if (BannerHidden != 0 || adsSwitchedOff()) return;
    Ref<ADSControl> self(this);
    ZendraBannerLoadOptions options;
    options.loadCallback = [self] {
        if (self) self->OnBannerLoaded();
    };
    options.errorCallback = [self](const std::string& message) {
        if (self) self->OnBannerLoadError(message);
    };
    m_zendra->loadBanner(_bannerPlacement, std::move(options));
}

void ADSControl::ShowZendraBannerAd() {
    if (adsSwitchedOff()) return;
    ZendraBannerOptions options;
    options.showCallback = [] {};
    options.hideCallback = [] {};
    options.clickCallback = [] {};
    m_zendra->showBanner(_bannerPlacement, std::move(options));
    // One banner at a time: the Kestro view stood in only while Zendra had none.
    if (m_zendra->isBannerLoaded()) DestroyAd();
}

void ADSControl::removeEveryBanner() {
    // "off" means no banner from here on: the one on screen goes, and so does one still loading.
    m_zendra->hideBanner(true);
    DestroyAd();
}

void ADSControl::LoadKestroBanner() {
    if (!_bannerView) CreateBannerView();
    KestroAdRequest request = buildRequest();
    logInfo("Loading banner ad.");
    _bannerView->loadAd(request);
}

void ADSControl::CreateBannerView() {
    logInfo("Creating banner view");
    if (_bannerView) DestroyAd();
    _bannerView = m_kestro->createBannerView(_bannerAdUnitId, KestroAdSize::banner(), KestroAdPosition::BottomLeft);
}

void ADSControl::DestroyAd() {
    if (!_bannerView) return;
    logInfo("Destroying banner ad.");
    _bannerView->destroy();
    _bannerView.reset();
}

void ADSControl::LoadInterstitialAd() {
    if (_interstitialAd) {
        _interstitialAd->destroy();
        _interstitialAd.reset();
    }
    logInfo("Loading the interstitial ad.");
    KestroAdRequest request = buildRequest();
    Ref<ADSControl> self(this);
    m_kestro->loadInterstitial(_interstitialAdUnitId, request,
                               [self](std::unique_ptr<KestroInterstitialAd> ad, const KestroAdError* error) {
                                   if (self) self->HandleInterstitialLoad(std::move(ad), error);
                               });
}

void ADSControl::ShowInterKestroAd() {
    if (_interstitialAd && _interstitialAd->canShowAd()) {
        logInfo("Showing interstitial ad.");
        _interstitialAd->show();
    } else {
        logError("Interstitial ad is not ready yet.");
    }
}

void ADSControl::OnInitializationComplete() { logInfo("Zendra Ads initialization complete."); }

void ADSControl::OnInitializationFailed(ZendraInitializationError error, const std::string& message) {
    logInfo("Zendra Ads Initialization Failed: {} - {}", zendraErrorName(error), message);
}

void ADSControl::OnZendraAdsAdLoaded(const std::string& placementId) {
    if (placementId == _interstitialPlacement)
        _interstitialRetries = 0;
    else if (placementId == _rewardedPlacement)
        _rewardedRetries = 0;
}

void ADSControl::OnZendraAdsFailedToLoad(const std::string& placementId, ZendraLoadError error,
                                         const std::string& message) {
    logInfo("Error loading Ad Unit: {} - {} - {}", placementId, zendraErrorName(error), message);
    if (placementId == _interstitialPlacement) {
        ++_interstitialRetries;
        invoke(&ADSControl::LoadZendraInterAd, retryDelay(_interstitialRetries));
    } else if (placementId == _rewardedPlacement) {
        ++_rewardedRetries;
        invoke(&ADSControl::LoadZendraRewardAd, retryDelay(_rewardedRetries));
    }
}

void ADSControl::OnZendraAdsShowFailure(const std::string& placementId, ZendraShowError error,
                                        const std::string& message) {
    logInfo("Error showing Ad Unit {}: {} - {}", placementId, zendraErrorName(error), message);
    if (placementId == _interstitialPlacement)
        ShowInterKestroAd();
    else if (placementId == _rewardedPlacement)
        ShowAd();
}

void ADSControl::OnZendraAdsShowStart(const std::string& /*placementId*/) {}

void ADSControl::OnZendraAdsShowClick(const std::string& /*placementId*/) {}

void ADSControl::OnZendraAdsShowComplete(const std::string& placementId, ZendraShowCompletionState state) {
    if (placementId == _rewardedPlacement && state == ZendraShowCompletionState::Completed) {
        logInfo("Zendra Ads Rewarded Ad Completed");
        LoadZendraRewardAd();
    } else {
        LoadZendraInterAd();
    }
}

void ADSControl::OnBannerLoaded() {
    if (BannerHidden != 0) return;
    if (!adsSwitchedOff() && !adsRemoved()) ShowZendraBannerAd();
    logInfo("Banner loaded");
}

void ADSControl::OnBannerLoadError(const std::string& message) {
    logInfo("Banner Error: {}", message);
    if (BannerHidden == 0 && !adsSwitchedOff() && !adsRemoved()) LoadKestroBanner();
}

namespace {
/// The Kestro network's error code for "no ad to serve".
constexpr int kNoFillCode = 3;
} // namespace

void ADSControl::HandleInterstitialLoad(std::unique_ptr<KestroInterstitialAd> ad, const KestroAdError* error) {
    if (ad && !error) {
        const KestroResponseInfo* info = ad->getResponseInfo();
        logInfo("Interstitial ad loaded with response : {}", info ? info->text() : std::string());
        // A load that was asked for earlier may have brought one already: the newest replaces it.
        if (_interstitialAd) _interstitialAd->destroy();
        _interstitialAd = std::move(ad);
        RegisterInterstitialHandlers();
    } else if (error && error->code == kNoFillCode) {
        // No ad to show is a normal answer (every start without a network has it), not a failure.
        logInfo("interstitial ad failed to load an ad with error : {}", error->text());
    } else {
        logError("interstitial ad failed to load an ad with error : {}", error ? error->text() : std::string());
    }
}

void ADSControl::RegisterInterstitialHandlers() {
    Ref<ADSControl> self(this);
    _interstitialAd->OnAdFullScreenContentClosed += [self] {
        if (self) self->OnInterstitialClosed();
    };
    _interstitialAd->OnAdFullScreenContentFailed += [self](const KestroAdError& error) {
        if (self) self->OnInterstitialShowFailed(error);
    };
}

void ADSControl::OnInterstitialClosed() {
    logInfo("Interstitial Ad full screen content closed.");
    LoadInterstitialAd();
}

void ADSControl::OnInterstitialShowFailed(const KestroAdError& error) {
    logError("Interstitial ad failed to open full screen content with error : {}", error.text());
    LoadInterstitialAd();
}

} // namespace sneak

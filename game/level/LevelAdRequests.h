#pragma once
// The ad requests a level makes: the banner goes at set-up and comes back on the way to the menu,
// an interstitial goes with the task panel's close, a restart, the menu and a repeating timer, and
// a rewarded ad with the next level.

namespace sneak {

class ADSControl;
class AdManagerState;

class LevelAdRequests {
public:
    /// The run's ad state (null in an engine without it: no ad requests). Before any other call.
    void attach(const AdManagerState* state);

    /// The repeating interstitial: first this long after set-up, then at this interval. [Units: s]
    static constexpr float kFirstInterstitialDelay = 80.0f;
    static constexpr float kInterstitialInterval = 240.0f;

    /// Set-up: the menu's banner does not show over a level.
    void hideBanner();
    /// Asks for an interstitial unless the remote switch turned them off.
    void requestInterstitial();
    void requestRewarded();
    /// On the way to the menu.
    void showBanner();

private:
    /// The ad manager in use, or null: a level started without the menu has none (logged once).
    ADSControl* adManager();

    const AdManagerState* m_state = nullptr;
    /// The missing ad manager has been logged.
    bool m_noAdManagerLogged = false;
};

} // namespace sneak

/*
 * Passes a level's ad requests on to the ad manager held by the attached state, and drops them
 * when there is none.
 */
#include "game/level/LevelAdRequests.h"

#include "engine/core/Log.h"
#include "game/ads/ADSControl.h"
#include "game/ads/AdManagerState.h"

namespace sneak {

void LevelAdRequests::attach(const AdManagerState* state) { m_state = state; }

void LevelAdRequests::hideBanner() {
    if (ADSControl* ads = adManager()) ads->HideBanner();
}

void LevelAdRequests::requestInterstitial() {
    // Only interstitials obey this switch; banners and rewarded ads go out regardless.
    if (m_state && m_state->AdsSwitchedOff) return;
    if (ADSControl* ads = adManager()) ads->ShowSimpleAd();
}

void LevelAdRequests::requestRewarded() {
    if (ADSControl* ads = adManager()) ads->ShowRewardAd();
}

void LevelAdRequests::showBanner() {
    if (ADSControl* ads = adManager()) ads->ShowBanner();
}

ADSControl* LevelAdRequests::adManager() {
    // Looked up anew for each request, so a change of Instance during the level takes effect at
    // the next one.
    ADSControl* manager = m_state ? m_state->Instance : nullptr;
    if (!manager && !m_noAdManagerLogged) {
        logInfo("No ad manager is running (a level started without the menu): the level makes no ad requests");
        m_noAdManagerLogged = true;
    }
    return manager;
}

} // namespace sneak

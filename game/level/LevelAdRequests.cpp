#include "game/level/LevelAdRequests.h"

#include "engine/core/Log.h"
#include "game/ads/ADSControl.h"

namespace sneak {

void LevelAdRequests::hideBanner() {
    if (ADSControl* ads = adManager()) ads->HideBanner();
}

void LevelAdRequests::requestInterstitial() {
    if (ADSControl::AdsSwitchedOff) return;
    if (ADSControl* ads = adManager()) ads->ShowSimpleAd();
}

void LevelAdRequests::requestRewarded() {
    if (ADSControl* ads = adManager()) ads->ShowRewardAd();
}

void LevelAdRequests::showBanner() {
    if (ADSControl* ads = adManager()) ads->ShowBanner();
}

ADSControl* LevelAdRequests::adManager() {
    if (!ADSControl::Instance && !m_noAdManagerLogged) {
        logInfo("No ad manager is running (a level started without the menu): the level makes no ad requests");
        m_noAdManagerLogged = true;
    }
    return ADSControl::Instance;
}

} // namespace sneak

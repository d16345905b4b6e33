#include "engine/adnet/StandInAdsOverlay.h"

#include "engine/adnet/StandInAds.h"
#include "engine/ui/ImmediateGui.h"

#include <fmt/format.h>

#include <cmath>

namespace sneak {

void StandInAdsOverlay::draw(StandInAds& ads, ImmediateGui& gui, Vec2 screen) {
    for (const AdBannerStrip& b : ads.banners()) {
        AdRect r = StandInAds::bannerRect(b, screen);
        gui.label(Rect{r.x, r.y, r.width, r.height}, b.network);
    }
    const AdCard& card = ads.card();
    if (!card.up) {
        m_shownSeconds = -1;
        return;
    }
    // The card is a button over the whole screen, so the game below gets no presses.
    gui.button(Rect{0.0f, 0.0f, screen.x, screen.y}, card.label);
    m_title = card.network + " - " + card.title;
    gui.label(Rect{0.0f, screen.y * 0.5f - 20.0f, screen.x, 40.0f}, m_title);
    float unit = screen.y / 360.0f;
    Rect corner{screen.x - 70.0f * unit, 10.0f * unit, 60.0f * unit, 24.0f * unit};
    if (!card.closable) {
        int seconds = static_cast<int>(std::ceil(card.secondsLeft));
        if (seconds != m_shownSeconds) {
            m_shownSeconds = seconds;
            m_countdown = fmt::format("{}", seconds);
        }
        gui.label(corner, m_countdown);
    } else if (gui.button(corner, kCloseText)) {
        ads.pressClose();
    }
}

} // namespace sneak

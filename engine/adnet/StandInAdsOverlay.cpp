/*
 * Draws the banner strips and then, if a card is up, the full-screen card, laid out afresh on each
 * call from the screen, the safe area and the pixels per point. It reads its state from StandInAds
 * and feeds back one thing: a click on the close button becomes pressClose. Only the countdown
 * text is kept between calls, and it is formatted again when the whole second changes.
 */
#include "engine/adnet/StandInAdsOverlay.h"

#include "engine/adnet/StandInAds.h"
#include "engine/ui/ImmediateGui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace sneak {

namespace {

// Rows are picked by language index, so their order matters, and row 0 is also the fallback. A
// missing row would still compile and leave null pointers.
constexpr AdCardTexts kTexts[StandInAdsOverlay::kLanguageCount] = {
    {"Advertisement", "Close", "The game goes on when the ad closes."},
    {"Реклама", "Закрыть", "Игра продолжится, когда реклама закроется."},
    {"Anuncio", "Cerrar", "El juego sigue cuando se cierre el anuncio."},
    {"Werbung", "Schließen", "Das Spiel geht weiter, wenn die Werbung schließt."},
    {"Pubblicità", "Chiudi", "Il gioco riprende quando la pubblicità si chiude."},
    {"广告", "关闭", "广告关闭后游戏继续。"},
    {"広告", "閉じる", "広告が閉じるとゲームが続きます。"},
};

/// The card's backdrop and its advert panel.
constexpr Color kBackdrop{0.06f, 0.07f, 0.1f, 1.0f};
constexpr Color kPanel{0.16f, 0.22f, 0.34f, 1.0f};

} // namespace

const AdCardTexts& StandInAdsOverlay::texts(int language) {
    return language >= 0 && language < kLanguageCount ? kTexts[language] : kTexts[0];
}

void StandInAdsOverlay::draw(StandInAds& ads, ImmediateGui& gui, Vec2 screen, float pixelsPerPoint, Vec4 safe,
                             int language) {
    // Sizes in points, so a phone's card reads and closes as well as a desktop's.
    const float pt = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
    for (const AdBannerStrip& b : ads.banners()) {
        AdRect r = StandInAds::bannerRect(b, screen, pt);
        gui.label(Rect{r.x, r.y, r.width, r.height}, b.network, std::min(18.0f * pt, r.height * 0.6f),
                  TextAlign::MiddleCenter);
    }
    const AdCard& card = ads.card();
    if (!card.up) {
        // The rounded-up count is never negative, so -1 matches none and the next card formats its
        // text anew.
        m_shownSeconds = -1;
        return;
    }
    const AdCardTexts& words = texts(language);
    const float margin = 12.0f * pt;
    const Rect inside{safe.x + margin, safe.y + margin, safe.z - 2.0f * margin, safe.w - 2.0f * margin};
    // The card hides the game and keeps every press from it.
    gui.box(Rect{0.0f, 0.0f, screen.x, screen.y}, kBackdrop);
    const Rect corner{inside.x + inside.width - 132.0f * pt, inside.y, 132.0f * pt, 52.0f * pt};
    gui.label(Rect{inside.x, inside.y, std::max(0.0f, corner.x - inside.x - margin), corner.height},
              words.advertisement, 18.0f * pt, TextAlign::MiddleLeft);
    // The network's name on a panel stands in for the advertiser's picture; the placement is not
    // the player's business.
    const float panelTop = corner.y + corner.height + margin;
    // On a 640 by 360 screen at 1 pixel per point, all of it safe, inside is 336 high and panelTop
    // is 76. The panel wants 201.6 (60% of 336, above the 160 minimum), and 272 is free, so it
    // gets 201.6 and starts at 111.2, centred in the space left.
    const float panelHeight =
        std::min(inside.height - (panelTop - inside.y), std::max(inside.height * 0.6f, 160.0f * pt));
    const float panelWidth = std::min(inside.width, 560.0f * pt);
    const Rect panel{inside.x + (inside.width - panelWidth) * 0.5f,
                     panelTop + (inside.y + inside.height - panelTop - panelHeight) * 0.5f, panelWidth, panelHeight};
    gui.box(panel, kPanel);
    gui.label(Rect{panel.x, panel.y, panel.width, panel.height * 0.62f}, card.network,
              std::min(44.0f * pt, panel.height * 0.3f), TextAlign::MiddleCenter);
    gui.label(Rect{panel.x + margin, panel.y + panel.height * 0.6f, panel.width - 2.0f * margin, panel.height * 0.3f},
              words.goesOn, 16.0f * pt, TextAlign::MiddleCenter);
    if (!card.closable) {
        // Rounding up shows 3 for 2.1 seconds and keeps 1 on screen until the time has really run
        // out.
        int seconds = static_cast<int>(std::ceil(card.secondsLeft));
        if (seconds != m_shownSeconds) {
            m_shownSeconds = seconds;
            m_countdown = fmt::format("{}", seconds);
        }
        gui.label(corner, m_countdown, 22.0f * pt, TextAlign::MiddleCenter);
    } else if (gui.button(corner, words.close, 20.0f * pt)) {
        // Stays the last step: closing runs the card's close handler, which may put up another
        // card and change what `card` refers to.
        ads.pressClose();
    }
}

} // namespace sneak

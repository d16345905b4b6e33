#include "engine/adnet/StandInAdsOverlay.h"

#include "engine/adnet/StandInAds.h"
#include "engine/ui/ImmediateGui.h"

#include <fmt/format.h>

#include <cmath>

namespace sneak {

namespace {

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

void StandInAdsOverlay::draw(StandInAds& ads, ImmediateGui& gui, Vec2 screen, int language) {
    for (const AdBannerStrip& b : ads.banners()) {
        AdRect r = StandInAds::bannerRect(b, screen);
        gui.label(Rect{r.x, r.y, r.width, r.height}, b.network);
    }
    const AdCard& card = ads.card();
    if (!card.up) {
        m_shownSeconds = -1;
        return;
    }
    const AdCardTexts& words = texts(language);
    const float unit = screen.y / 360.0f;
    // The card hides the game and keeps every press from it.
    gui.box(Rect{0.0f, 0.0f, screen.x, screen.y}, kBackdrop);
    gui.label(Rect{10.0f * unit, 10.0f * unit, screen.x * 0.5f, 20.0f * unit}, words.advertisement, 11.0f * unit,
              TextAlign::UpperLeft);
    // The network's name on a panel stands in for the advertiser's picture; the placement is not
    // the player's business.
    const Rect panel{screen.x * 0.2f, screen.y * 0.28f, screen.x * 0.6f, screen.y * 0.36f};
    gui.box(panel, kPanel);
    gui.label(Rect{panel.x, panel.y, panel.width, panel.height * 0.62f}, card.network, 34.0f * unit,
              TextAlign::MiddleCenter);
    gui.label(Rect{panel.x, panel.y + panel.height * 0.6f, panel.width, panel.height * 0.3f}, words.goesOn,
              12.0f * unit, TextAlign::MiddleCenter);
    Rect corner{screen.x - 90.0f * unit, 10.0f * unit, 80.0f * unit, 24.0f * unit};
    if (!card.closable) {
        int seconds = static_cast<int>(std::ceil(card.secondsLeft));
        if (seconds != m_shownSeconds) {
            m_shownSeconds = seconds;
            m_countdown = fmt::format("{}", seconds);
        }
        gui.label(corner, m_countdown, 14.0f * unit, TextAlign::MiddleCenter);
    } else if (gui.button(corner, words.close)) {
        ads.pressClose();
    }
}

} // namespace sneak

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
    // The card is a button over the whole screen, so the game below gets no presses.
    gui.button(Rect{0.0f, 0.0f, screen.x, screen.y}, words.advertisement);
    // The network's name stands in for the advertiser's picture; the placement is not the
    // player's business.
    gui.label(Rect{0.0f, screen.y * 0.5f - 20.0f, screen.x, 40.0f}, card.network);
    gui.label(Rect{0.0f, screen.y * 0.5f + 30.0f, screen.x, 30.0f}, words.goesOn);
    float unit = screen.y / 360.0f;
    Rect corner{screen.x - 90.0f * unit, 10.0f * unit, 80.0f * unit, 24.0f * unit};
    if (!card.closable) {
        int seconds = static_cast<int>(std::ceil(card.secondsLeft));
        if (seconds != m_shownSeconds) {
            m_shownSeconds = seconds;
            m_countdown = fmt::format("{}", seconds);
        }
        gui.label(corner, m_countdown);
    } else if (gui.button(corner, words.close)) {
        ads.pressClose();
    }
}

} // namespace sneak

/*
 * Simulates the screen and timing of the ad networks on a clock that moves only in tick. Callers
 * queue answers with later; tick takes out those that are due, runs them in order and then counts
 * the card down. Opening and closing the card drives the pause callback, and closing a capped card
 * records the time cappedAdAllowed measures from. Banners are a plain list keyed by id, and
 * bannerRect places one without touching any state.
 */
#include "engine/adnet/StandInAds.h"

#include <algorithm>

namespace sneak {

StandInAds::StandInAds(Settings settings, std::function<void(bool)> pause)
    : m_settings(settings), m_pause(std::move(pause)) {
    m_pending.reserve(32);
    m_due.reserve(32);
}

StandInAds::~StandInAds() = default;

void StandInAds::later(float seconds, std::function<void()> answer) {
    m_pending.push_back({m_now + std::max(0.0f, seconds), m_serial++, std::move(answer)});
}

void StandInAds::tick(float unscaledDt) {
    m_now += std::max(0.0f, unscaledDt);
    // Answers asked for during this delivery wait for the next tick.
    m_due.clear();
    // Due answers are moved out before any of them runs, because an answer may call later() and
    // grow m_pending during the loop.
    for (Pending& p : m_pending)
        if (p.due <= m_now) {
            m_due.push_back(std::move(p));
            // A moved-from std::function has an unspecified state, so it is emptied explicitly for
            // erase_if to find.
            p.answer = nullptr;
        }
    std::erase_if(m_pending, [](const Pending& p) { return !p.answer; });
    // Earlier due times run first, and equal ones run in the order they were asked for, which the
    // serial records.
    std::sort(m_due.begin(), m_due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.serial < b.serial; });
    for (Pending& p : m_due) p.answer();
    m_due.clear();

    if (m_card.up) {
        m_card.secondsLeft = std::max(0.0f, m_card.secondsLeft - std::max(0.0f, unscaledDt));
        if (m_card.secondsLeft <= 0.0f) {
            m_card.closable = true;
            if (m_settings.closeByThemselves) closeCard();
        }
    }
}

bool StandInAds::cappedAdAllowed() const {
    if (m_now < m_cap.firstAfter) return false;
    if (m_card.up && m_cardCapped) return false;
    // With a wait of 30 and a capped card closed at 100, 129 is refused and 130 is allowed. A
    // negative close time means none has closed yet, so only firstAfter applies.
    return m_lastCappedClose < 0.0 || m_now - m_lastCappedClose >= m_cap.every;
}

bool StandInAds::openCard(std::string network, std::string title, float countdown, std::function<void()> onClosed,
                          bool capped) {
    if (m_card.up) return false;
    m_card.up = true;
    m_cardCapped = capped;
    m_card.network = std::move(network);
    m_card.title = std::move(title);
    m_card.secondsLeft = std::max(0.0f, countdown);
    m_card.closable = false;
    m_onCardClosed = std::move(onClosed);
    if (m_pause) m_pause(true);
    return true;
}

bool StandInAds::pressClose() {
    if (!m_card.up || !m_card.closable) return false;
    closeCard();
    return true;
}

void StandInAds::closeCard() {
    if (m_cardCapped) m_lastCappedClose = m_now;
    m_cardCapped = false;
    m_card.up = false;
    m_card.closable = false;
    m_card.secondsLeft = 0.0f;
    if (m_pause) m_pause(false);
    // The handler may open the next card.
    auto onClosed = std::move(m_onCardClosed);
    // The card is already down and the handler is held in a local, so a card opened from the
    // handler can store its own without overwriting the one running.
    m_onCardClosed = nullptr;
    if (onClosed) onClosed();
}

uint64_t StandInAds::addBanner(std::string network, std::string title, AdAnchor anchor, Vec2 size) {
    // Ids start at 1, which leaves 0 free to mean "no strip" in the Kestro banner.
    uint64_t id = m_nextBanner++;
    m_banners.push_back({id, std::move(network), std::move(title), anchor, size});
    return id;
}

void StandInAds::moveBanner(uint64_t id, AdAnchor anchor) {
    for (AdBannerStrip& b : m_banners)
        if (b.id == id) b.anchor = anchor;
}

void StandInAds::removeBanner(uint64_t id) {
    std::erase_if(m_banners, [id](const AdBannerStrip& b) { return b.id == id; });
}

AdRect StandInAds::bannerRect(const AdBannerStrip& banner, Vec2 screen) {
    return bannerRect(banner, screen, screen.y > 0.0f ? screen.y / 360.0f : 1.0f);
}

AdRect StandInAds::bannerRect(const AdBannerStrip& banner, Vec2 screen, float scale) {
    // Cutting the strip to the screen keeps the offsets below from going negative. At scale 2 on a
    // 1280 pixel wide screen, a 320 point strip is 640 wide and its centred left edge is 320.
    float w = std::min(banner.size.x * scale, screen.x);
    float h = std::min(banner.size.y * scale, screen.y);
    float left = 0.0f, centre = (screen.x - w) * 0.5f, right = screen.x - w;
    float top = 0.0f, middle = (screen.y - h) * 0.5f, bottom = screen.y - h;
    switch (banner.anchor) {
    case AdAnchor::TopLeft: return {left, top, w, h};
    case AdAnchor::TopCenter: return {centre, top, w, h};
    case AdAnchor::TopRight: return {right, top, w, h};
    case AdAnchor::BottomLeft: return {left, bottom, w, h};
    case AdAnchor::BottomCenter: return {centre, bottom, w, h};
    case AdAnchor::BottomRight: return {right, bottom, w, h};
    case AdAnchor::Center: return {centre, middle, w, h};
    }
    return {centre, bottom, w, h};
}

} // namespace sneak

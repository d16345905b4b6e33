#pragma once
// What the local stand-in networks share: their clock of unscaled time, the answers on their way,
// and the screen they draw on (one full-screen card at a time, banner strips at their corners).
//
// The renderer or UI draws card() and banners(); while a card is up the game is paused, as a phone
// pauses an app behind a full-screen ad. A card's close button appears when its countdown ends;
// with closeByThemselves (headless, or nobody draws the card) the card closes at that moment.

#include "engine/adnet/AdNetConfig.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sneak {

/// Where a banner strip sits on the screen.
enum class AdAnchor { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

/// The full-screen ad on screen.
struct AdCard {
    bool up = false;
    /// The marking every full-screen ad carries.
    std::string label = "Advertisement";
    /// "Zendra" or "Kestro".
    std::string network;
    /// The placement name or ad-unit id that is shown (for the log and tests; never drawn).
    std::string title;
    /// Time until the close button appears. [Units: s of unscaled time]
    float secondsLeft = 0.0f;
    /// The close button is there.
    bool closable = false;
};

/// A banner on screen.
struct AdBannerStrip {
    uint64_t id = 0;
    std::string network;
    std::string title;
    AdAnchor anchor = AdAnchor::BottomCenter;
    /// Size in points (the network's banner size). [Units: pt]
    Vec2 size{320.0f, 50.0f};
};

/// A rectangle in screen pixels, origin top-left, y down.
struct AdRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class StandInAds {
public:
    struct Settings {
        /// Full-screen ads close when their countdown ends, without a press of the close button.
        bool closeByThemselves = true;
    };
    /// `pause(true)` when a card goes up, `pause(false)` when it closes (may be empty).
    StandInAds(Settings settings, std::function<void(bool paused)> pause);
    ~StandInAds();
    StandInAds(const StandInAds&) = delete;
    StandInAds& operator=(const StandInAds&) = delete;

    /// Advances the clock and delivers the answers that are due. Once a frame.
    void tick(float unscaledDt);
    /// Delivers `answer` `seconds` later, and never before the next tick.
    void later(float seconds, std::function<void()> answer);
    double now() const { return m_now; }
    size_t answersPending() const { return m_pending.size(); }

    /// Puts a card up (and pauses the game); false when one is up already. `onClosed` runs when
    /// it closes. A `capped` card starts the frequency cap's wait when it closes.
    bool openCard(std::string network, std::string title, float countdown, std::function<void()> onClosed,
                  bool capped = false);
    /// The frequency cap the capped placements share (none by default).
    void setFrequencyCap(AdFrequencyCap cap) { m_cap = cap; }
    /// Whether a capped ad may fill or show now: the cap's first wait is over, no capped card is
    /// up, and its wait since the last capped card closed is over.
    bool cappedAdAllowed() const;
    /// Presses the card's close button; false when there is no card or no button yet.
    bool pressClose();
    const AdCard& card() const { return m_card; }
    void setCloseByThemselves(bool on) { m_settings.closeByThemselves = on; }

    uint64_t addBanner(std::string network, std::string title, AdAnchor anchor, Vec2 size);
    void moveBanner(uint64_t id, AdAnchor anchor);
    void removeBanner(uint64_t id);
    const std::vector<AdBannerStrip>& banners() const { return m_banners; }
    /// Where a banner lands on a screen of `screen` pixels (a point is screen height / 360 pixels).
    static AdRect bannerRect(const AdBannerStrip& banner, Vec2 screen);
    /// The same with the strip's size in units of `scale` screen pixels (a network's banner view
    /// is measured in points: scale = pixels per point).
    static AdRect bannerRect(const AdBannerStrip& banner, Vec2 screen, float scale);

private:
    struct Pending {
        double due;
        uint64_t serial;
        std::function<void()> answer;
    };
    void closeCard();

    Settings m_settings;
    std::function<void(bool)> m_pause;
    double m_now = 0.0;
    uint64_t m_serial = 0;
    std::vector<Pending> m_pending;
    std::vector<Pending> m_due;
    AdCard m_card;
    bool m_cardCapped = false;
    std::function<void()> m_onCardClosed;
    AdFrequencyCap m_cap;
    /// When the last capped card closed; negative before the first. [Units: s of the clock]
    double m_lastCappedClose = -1.0;
    std::vector<AdBannerStrip> m_banners;
    uint64_t m_nextBanner = 1;
};

} // namespace sneak

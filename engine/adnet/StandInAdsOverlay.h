#pragma once
// Draws what the stand-in networks put on screen through the UI's immediate-mode pass: the
// full-screen card (which takes every press while it is up), its countdown and close button, and
// the banner strips at their corners. The card speaks the game's language, as a network's own
// screens follow the device's, and shows no placement or ad-unit id.

#include "engine/core/Math.h"

#include <string>

namespace sneak {

class ImmediateGui;
class StandInAds;

/// The card's words in one language.
struct AdCardTexts {
    const char* advertisement;
    const char* close;
    /// Under the countdown: what happens when the card goes.
    const char* goesOn;
};

class StandInAdsOverlay {
public:
    /// The languages by index 0..6: English, Russian, Spanish, German, Italian, Chinese, Japanese.
    static constexpr int kLanguageCount = 7;
    /// The card's words in `language`; English for an index outside 0..6.
    static const AdCardTexts& texts(int language);

    /// Draws into an open pass of `gui` on a screen of `screen` pixels with `pixelsPerPoint`
    /// pixels to a point, in `language`; presses the card's close button when the player clicked
    /// it. The close button is a thumb's size (48 points high) in the top right corner of `safe`
    /// (x, y, width, height in screen pixels), the words at least 16 points high.
    void draw(StandInAds& ads, ImmediateGui& gui, Vec2 screen, float pixelsPerPoint, Vec4 safe, int language);

private:
    std::string m_countdown;
    int m_shownSeconds = -1;
};

} // namespace sneak

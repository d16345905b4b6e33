#pragma once
// Draws what the stand-in networks put on screen through the UI's immediate-mode pass: the
// full-screen card (which takes every press while it is up), its countdown and close button, and
// the banner strips at their corners.

#include "engine/core/Math.h"

#include <string>

namespace sneak {

class ImmediateGui;
class StandInAds;

class StandInAdsOverlay {
public:
    /// Text of the card's close button.
    static constexpr const char* kCloseText = "Close";

    /// Draws into an open pass of `gui` on a screen of `screen` pixels; presses the card's close
    /// button when the player clicked it.
    void draw(StandInAds& ads, ImmediateGui& gui, Vec2 screen);

private:
    std::string m_title;
    std::string m_countdown;
    int m_shownSeconds = -1;
};

} // namespace sneak

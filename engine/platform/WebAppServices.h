#pragma once
// The application services of the browser build: the window build's, with addresses opened in a
// new tab and "mobile" meaning a page on a touch screen (the on-screen controls show there).

#include "engine/platform/SdlAppServices.h"

namespace sneak {

class WebAppServices : public SdlAppServices {
public:
    explicit WebAppServices(const SdlWindow* window);
    /// True when the page's main pointer is a finger (a phone or tablet), read once.
    bool isMobile() const override { return m_touchScreen; }
    /// The page's device pixel ratio: screen pixels per CSS pixel.
    float pixelsPerPoint() const override;
    /// The screen less the page's safe-area insets (CSS env(safe-area-inset-*), which the page
    /// keeps in Module.sneakInsets as they change).
    Vec4 safeArea() const override;

private:
    bool m_touchScreen = false;
};

} // namespace sneak

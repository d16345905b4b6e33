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

private:
    bool m_touchScreen = false;
};

} // namespace sneak

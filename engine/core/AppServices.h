#pragma once
// Application services: quit, open an address, target frame rate, screen size.

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace sneak {

/// What the game may ask of the application around it. The window build provides a platform
/// implementation; headless runs and tests use HeadlessAppServices, which records the calls.
class AppServices {
public:
    virtual ~AppServices() = default;
    /// Asks the application to end after this frame.
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    /// Opens an http or https address in the system's browser; anything else is refused (false).
    virtual bool openUrl(const std::string& url) = 0;
    /// Frames per second to aim for; -1 for the platform default.
    virtual void setTargetFrameRate(int fps) = 0;
    virtual int targetFrameRate() const = 0;
    /// Size of the screen (the window's drawable area) in pixels.
    virtual Vec2 screenSize() const = 0;
    /// True on a phone or tablet (the on-screen controls are the only input there).
    virtual bool isMobile() const = 0;
    /// Screen pixels per point, the unit a finger and an eye are measured in: a CSS pixel on the
    /// web, a 96-dpi pixel on a desktop display. At least 1 where the platform cannot tell.
    virtual float pixelsPerPoint() const { return 1.0f; }
    /// The part of the screen no notch, rounded corner or system bar covers, in screen pixels
    /// (x, y the top-left corner, then width and height). The whole screen where nothing covers it.
    virtual Vec4 safeArea() const {
        Vec2 s = screenSize();
        return {0.0f, 0.0f, s.x, s.y};
    }
};

/// True for "http://..." and "https://..." addresses with a host, and nothing else.
bool isWebAddress(const std::string& url);

/// Records every call; the screen is 1280 × 720 unless set.
class HeadlessAppServices : public AppServices {
public:
    void quit() override { m_quit = true; }
    bool quitRequested() const override { return m_quit; }
    bool openUrl(const std::string& url) override;
    void setTargetFrameRate(int fps) override { m_targetFrameRate = fps; }
    int targetFrameRate() const override { return m_targetFrameRate; }
    Vec2 screenSize() const override { return m_screen; }
    bool isMobile() const override { return m_mobile; }
    float pixelsPerPoint() const override { return m_pixelsPerPoint; }
    Vec4 safeArea() const override;

    void setScreenSize(Vec2 size) { m_screen = size; }
    void setPixelsPerPoint(float ratio) { m_pixelsPerPoint = ratio; }
    /// Insets from the left, top, right and bottom edges, in screen pixels.
    void setSafeInsets(Vec4 insets) { m_insets = insets; }
    void setMobile(bool mobile) { m_mobile = mobile; }
    /// Every address that openUrl accepted, in order.
    const std::vector<std::string>& openedUrls() const { return m_opened; }

private:
    bool m_quit = false;
    bool m_mobile = false;
    int m_targetFrameRate = -1;
    float m_pixelsPerPoint = 1.0f;
    Vec4 m_insets{0.0f};
    Vec2 m_screen{1280.0f, 720.0f};
    std::vector<std::string> m_opened;
};

} // namespace sneak

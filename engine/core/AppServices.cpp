/*
 * Checks whether text is a web address and supplies the headless services that record accepted
 * addresses and work out the safe area.
 */
#include "engine/core/AppServices.h"

namespace sneak {

bool isWebAddress(const std::string& url) {
    auto hostAfter = [&](size_t prefix) {
        if (url.size() <= prefix) return false;
        char c = url[prefix];
        if (c == '/' || c == '?' || c == '#' || c == ':') return false;
        // No spaces or control characters anywhere: the address goes to the system's opener.
        for (unsigned char ch : url)
            if (ch <= 0x20 || ch == 0x7f) return false;
        return true;
    };
    if (url.rfind("https://", 0) == 0) return hostAfter(8);
    if (url.rfind("http://", 0) == 0) return hostAfter(7);
    return false;
}

bool HeadlessAppServices::openUrl(const std::string& url) {
    if (!isWebAddress(url)) return false;
    m_opened.push_back(url);
    return true;
}

Vec4 HeadlessAppServices::safeArea() const {
    // On 1280 × 720, insets of 10, 20, 30, 40 give (10, 20, 1240, 660).
    return {m_insets.x, m_insets.y, m_screen.x - m_insets.x - m_insets.z, m_screen.y - m_insets.y - m_insets.w};
}

} // namespace sneak

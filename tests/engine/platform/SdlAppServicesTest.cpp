/*
 * Checks SdlAppServices with a lambda in place of the system's address opener, so no browser
 * starts. The lambda's return value decides the outcome: 0 counts as opened, -1 as a failure.
 */
#include "engine/core/Log.h"
#include "engine/platform/SdlAppServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sneak {
namespace {

TEST(SdlAppServicesTest, OnlyWebAddressesReachTheSystem) {
    std::vector<std::string> opened;
    SdlAppServices app(nullptr, [&](const char* url) {
        opened.emplace_back(url);
        return 0;
    });
    LogCapture log;
    // Besides other schemes, the list has web addresses that must fail for their form: two with no
    // host and one with a space inside.
    const char* refused[] = {
        "file:///etc/passwd", "javascript:alert(1)",  "ftp://example.com", "market://details?id=x", "", "https://",
        "http:///path",       "https://exa mple.com", "notepad.exe"};
    for (const char* url : refused) EXPECT_FALSE(app.openUrl(url)) << url;
    // Returning false is not enough: the opener must not have been called for a refused address.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(log.count("Refused to open 'file:///etc/passwd': only http and https addresses are opened"), 1);

    EXPECT_TRUE(app.openUrl("https://example.com/games?id=1"));
    EXPECT_TRUE(app.openUrl("http://example.com"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/games?id=1", "http://example.com"}));
}

TEST(SdlAppServicesTest, AnOpenerFailureIsReportedAsNotOpened) {
    SdlAppServices app(nullptr, [](const char*) { return -1; });
    LogCapture log;
    EXPECT_FALSE(app.openUrl("https://example.com"));
    EXPECT_EQ(log.countContaining("Could not open 'https://example.com'"), 1);
}

TEST(SdlAppServicesTest, QuitAndFrameRateAreKept) {
    SdlAppServices app(nullptr, [](const char*) { return 0; });
    EXPECT_FALSE(app.quitRequested());
    app.quit();
    EXPECT_TRUE(app.quitRequested());
    // The rate reads -1 until one is set.
    EXPECT_EQ(app.targetFrameRate(), -1);
    app.setTargetFrameRate(30);
    EXPECT_EQ(app.targetFrameRate(), 30);
    // With a null first argument the size still has to be 1280 by 720.
    EXPECT_EQ(app.screenSize(), Vec2(1280, 720));
    EXPECT_FALSE(app.isMobile());
}

} // namespace
} // namespace sneak

// With ads removed, showing the banner still marks it as wanted, though none is asked for.
#include "game/ads/ADSControl.h"

#include "game/ads/AdManagerState.h"

#include "engine/prefs/PrefsStore.h"
#include "tests/support/RecordingAdNetworks.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

TEST(ADSControlRemovedBannerTest, ShowBannerClearsTheHiddenMarkEvenWhileAdsAreRemoved) {
    testing::RecordingAdNetworks ads; // outlives the engine
    {
        testing::SceneFixture fx([&](Engine& e) {
            ADSControl::registerType(e.registry());
            // Refused at once by the address rule: the switch page never reaches the network.
            e.addService(std::make_unique<AdManagerState>("http://switch.invalid/"));
            ads.install(e);
        });
        fx.engine().service<PrefsStore>()->setInt("AdsRemoved", 1);
        ADSControl& m = fx.engine().activeScene().createObject("Ads").addComponent<ADSControl>();
        fx.step();
        m.HideBanner();
        ASSERT_EQ(m.BannerHidden, 1);
        ads.zendra.clear();
        ads.kestro.clear();

        m.ShowBanner();
        EXPECT_EQ(m.BannerHidden, 0);
        EXPECT_TRUE(ads.zendra.calls.empty());
        EXPECT_TRUE(ads.kestro.calls.empty());
    }
}

} // namespace
} // namespace sneak

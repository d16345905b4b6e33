#pragma once
// The test fixture shared by the player controller's suites: the level fixture with the ad
// networks replaced by recording fakes.

#include "game/ads/ADSControl.h"
#include "game/ads/AdManagerState.h"
#include "game/register.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/support/RecordingAdNetworks.h"

#include <gtest/gtest.h>

#include <memory>

namespace sneak::testing {

class FirstPersonControllerTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void TearDown() override { fx.reset(); }

    /// A fresh level fixture (the old one goes first: log captures nest).
    void restart() {
        fx.reset();
        fx = std::make_unique<LevelFixture>([this](Engine& e) {
            // Refused at once by the address rule: the switch page never reaches the network.
            installGameServices(e, "http://switch.invalid/");
            ads.install(e);
        });
    }
    AdManagerState& adState() { return *fx->engine().service<AdManagerState>(); }

    /// Starts an ad manager the way the game does: in a scene before the levels, which it
    /// outlives.
    void startAdManager() {
        ASSERT_TRUE(
            fx->engine()
                .loadSceneFromJson(R"({"objects": [{"name": "Ads", "components": [{"type": "ADSControl"}]}]})", "Boot")
                .ok());
        fx->step();
        ASSERT_NE(adState().Instance, nullptr);
        ads.zendra.clear();
        ads.kestro.clear();
    }

    /// Interstitial and rewarded requests that reached the ad network.
    int interstitials() const { return ads.zendra.count("show Android_Interstitial"); }
    int rewardedAds() const { return ads.zendra.count("show Android_Rewarded"); }

    FirstPersonController& player() { return fx->player(); }

    RecordingAdNetworks ads; // outlives the engine
    std::unique_ptr<LevelFixture> fx;
};

} // namespace sneak::testing

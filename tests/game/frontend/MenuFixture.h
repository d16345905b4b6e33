#pragma once
// The game's own menu and splash scenes in a headless engine with the recording ad networks.

#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ads/ADSControl.h"
#include "game/ads/AdManagerState.h"
#include "game/register.h"
#include "tests/support/RecordingAdNetworks.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace sneak::testing {

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    /// A fresh engine with empty preferences (the old one goes first: log captures nest).
    void restart() {
        fx.reset();
        ads.zendra.clear();
        ads.kestro.clear();
        fx = std::make_unique<SceneFixture>([this](Engine& e) {
            registerGameTypes(e.registry());
            // Refused at once by the address rule: the switch page never answers, ads stay on.
            installGameServices(e, "http://switch.invalid/");
            ads.install(e);
        });
    }
    void TearDown() override { fx.reset(); }

    Engine& engine() { return fx->engine(); }
    PrefsStore& prefs() { return *engine().service<PrefsStore>(); }
    AdManagerState& adState() { return *engine().service<AdManagerState>(); }

    /// Loads a scene of the game's list and runs its first frame.
    void enter(const std::string& scene) {
        ASSERT_TRUE(engine().loadSceneNow(scene).ok()) << scene;
        fx->step();
    }
    /// The component T on the active scene's object named `name` (hidden objects too).
    template <class T> T& on(const std::string& name) {
        GameObject* object = fx->find(name);
        T* component = object ? object->getComponent<T>() : nullptr;
        // GoogleTest reports the exception as a failure of the running test.
        if (!component) throw std::runtime_error("no such component on '" + name + "'");
        return *component;
    }

    RecordingAdNetworks ads; // outlives the fixture's engine
    std::unique_ptr<SceneFixture> fx;
};

} // namespace sneak::testing

/*
 * Drives the test engine by hand: game time moves only when a test steps it, one fixed-length
 * frame after another.
 */
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sneak::testing {

SceneFixture::SceneFixture(std::function<void(Engine&)> setup, ServiceOptions options) {
    // Tests bake every navigation mesh afresh: no cache shared between runs or with the game.
    if (!options.navCacheDirectory) options.navCacheDirectory = std::string();
    installStandardServices(m_engine, options);
    if (setup) setup(m_engine);
}

bool SceneFixture::loadJson(const std::string& text, const std::string& sceneName, int listIndex) {
    LoadResult r = m_engine.loadSceneFromJson(text, sceneName, listIndex);
    // EXPECT records the failure but lets the test go on, hence the returned flag.
    EXPECT_TRUE(r.ok()) << r.message();
    return r.ok();
}

void SceneFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) m_engine.step(frameTime);
}

void SceneFixture::stepSeconds(double seconds) {
    // The small subtraction absorbs rounding: 0.5 s at 0.02f is about 25.0000006 and runs 25
    // frames, not 26.
    int frames = static_cast<int>(std::ceil(seconds / frameTime - 1e-6));
    step(frames);
}

bool SceneFixture::stepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        m_engine.step(frameTime);
    }
    // Catches a condition met by the very last frame.
    return done();
}

GameObject* SceneFixture::find(const std::string& name) const {
    // Among duplicates the first living one wins.
    for (auto& o : const_cast<Engine&>(m_engine).activeScene().objects())
        if (o->name() == name && o->isAlive()) return o.get();
    return nullptr;
}

} // namespace sneak::testing

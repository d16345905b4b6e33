#pragma once
// A headless engine for tests: the standard services, a fixed frame time, log capture.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/setup/StandardServices.h"

#include <functional>
#include <string>

namespace sneak::testing {

class SceneFixture {
public:
    /// `setup` runs after the standard services are installed (game tests register game types).
    explicit SceneFixture(std::function<void(Engine&)> setup = {}, ServiceOptions options = {});

    Engine& engine() { return m_engine; }
    Scene& scene() { return m_engine.activeScene(); }
    LogCapture& log() { return m_log; }
    HeadlessAppServices& app() { return static_cast<HeadlessAppServices&>(m_engine.app()); }

    /// Loads a scene from JSON text as the active scene; fails the test on a load error.
    bool loadJson(const std::string& text, const std::string& sceneName = "Test", int listIndex = -1);
    /// Runs `frames` frames of `frameTime` seconds.
    void step(int frames = 1);
    /// Runs frames until `seconds` of unscaled time have passed (rounded up to whole frames).
    void stepSeconds(double seconds);
    /// Runs frames until `done` reads true or `maxFrames` ran; returns whether it read true.
    bool stepUntil(const std::function<bool()>& done, int maxFrames);
    /// The object of that name in the active scene (hidden ones too), or nullptr.
    GameObject* find(const std::string& name) const;

    float frameTime = 1.0f / 60.0f;

private:
    LogCapture m_log;
    Engine m_engine;
};

} // namespace sneak::testing

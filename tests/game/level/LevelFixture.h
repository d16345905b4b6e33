#pragma once
// A headless engine that plays the level fixture scene as any of the ten levels, with real scene
// loads between them (restart, next level, menu).

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/level/FirstPersonController.h"

#include <functional>
#include <memory>
#include <string>

namespace sneak::testing {

/// The engine reads its data from a folder of its own: the game's data folders linked in, and a
/// scenes folder where "1" to "10" are the fixture level (tests/game/fixtures/Level.json) and
/// "LevelSelect" is an empty scene. The folder goes with the fixture.
class LevelFixture {
public:
    /// `setup` runs after the standard services and the game types are in (ad fakes go here).
    explicit LevelFixture(std::function<void(Engine&)> setup = {});
    ~LevelFixture();
    LevelFixture(const LevelFixture&) = delete;
    LevelFixture& operator=(const LevelFixture&) = delete;

    Engine& engine() { return *m_engine; }
    LogCapture& log() { return m_log; }
    PrefsStore& prefs() { return *m_engine->service<PrefsStore>(); }

    /// Loads the fixture level as scene `level` and runs its first frame. False on a load error.
    bool loadLevel(int level);
    /// Loads a scene from JSON text under the name of `level` and runs its first frame.
    bool loadJson(const std::string& text, int level);

    void step(int frames = 1);
    /// Runs frames until `seconds` of real time have passed (rounded up to whole frames).
    void stepSeconds(double seconds);
    /// Runs frames until `done` reads true or `maxFrames` ran; returns whether it read true.
    bool stepUntil(const std::function<bool()>& done, int maxFrames);

    /// An object of the active scene by name, hidden ones too; fails the test when missing.
    GameObject& object(const std::string& name);
    /// Whether the object exists and is alive (not destroyed).
    bool exists(const std::string& name);
    /// The object's own shown flag.
    bool shown(const std::string& name) { return object(name).activeSelf(); }
    FirstPersonController& player();

    /// Puts the player at `x` on the fixture's walkway and runs frames for a few physics steps,
    /// so that trigger volumes report the player.
    void walkTo(float x);
    /// Walks into the trigger volume of the named object, and back to the start.
    void enter(const std::string& volume);
    void leave() { walkTo(0.0f); }

    /// Frame time of step(). [Units: s]
    float frameTime = 1.0f / 60.0f;

    /// The fixture level's text.
    static const std::string& levelText();

private:
    std::string m_directory;
    LogCapture m_log;
    std::unique_ptr<Engine> m_engine;
};

} // namespace sneak::testing

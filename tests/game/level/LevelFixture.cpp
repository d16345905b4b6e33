/*
 * Gives each fixture an engine of its own on a temporary data folder, so tests can load scenes
 * without touching the game's data. The constructor builds the folder, starts the engine on it and
 * installs services and game types; the destructor takes them down in reverse. Time moves only
 * through step, which the load and wait helpers also use, so a test decides how many frames pass.
 */
#include "tests/game/level/LevelFixture.h"

#include "engine/setup/StandardServices.h"
#include "game/register.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sneak::testing {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string and no error here.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}

/// A data folder for one fixture: every folder of the game's data linked in, scenes of its own.
std::string makeDataDirectory() {
    static int serial = 0;
    // The process id keeps test programs running side by side apart, and the serial number does
    // the same for fixtures within one program.
    fs::path dir =
        fs::path(::testing::TempDir()) / ("sneak-level-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    // Process ids are reused, and creating a link fails if its name is already there, so leftovers
    // have to go first.
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    for (const auto& entry : fs::directory_iterator(SNEAK_DATA_DIR))
        if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), dir / entry.path().filename());

    // Splash takes position 0, so level 1 stands at position 1 and level 10 at position 10, in
    // step with the numbers the tests pass.
    std::string list = R"({"scenes": ["Splash")";
    for (int level = 1; level <= 10; ++level) {
        writeFile(dir / "scenes" / (std::to_string(level) + ".json"), LevelFixture::levelText());
        list += ", \"" + std::to_string(level) + "\"";
    }
    list += R"(, "LevelSelect"]})";
    writeFile(dir / "scenes" / "list.json", list);
    writeFile(dir / "scenes" / "LevelSelect.json", R"({"objects": []})");
    return dir.string();
}

} // namespace

const std::string& LevelFixture::levelText() {
    // Read once, on first use, and kept until the program ends, so the returned reference stays
    // valid across fixtures.
    static const std::string text = readFile(fs::path(SNEAK_LEVEL_FIXTURES) / "Level.json");
    return text;
}

LevelFixture::LevelFixture(std::function<void(Engine&)> setup) : m_directory(makeDataDirectory()) {
    m_engine = std::make_unique<Engine>(EngineConfig{m_directory});
    installStandardServices(*m_engine, ServiceOptions{});
    registerGameTypes(m_engine->registry());
    // Runs last, when the standard services and game types are already in place for it to build
    // on.
    if (setup) setup(*m_engine);
}

LevelFixture::~LevelFixture() {
    // The engine goes before the folder it was started on. remove_all deletes the links themselves
    // and not the data they point to, and the error code keeps the destructor from throwing.
    m_engine.reset();
    std::error_code ignored;
    fs::remove_all(m_directory, ignored);
}

bool LevelFixture::loadLevel(int level) {
    LoadResult r = m_engine->loadSceneNow(std::to_string(level));
    EXPECT_TRUE(r.ok()) << r.message();
    if (r.ok()) step();
    return r.ok();
}

bool LevelFixture::loadJson(const std::string& text, int level) {
    LoadResult r = m_engine->loadSceneFromJson(text, std::to_string(level), level);
    EXPECT_TRUE(r.ok()) << r.message();
    if (r.ok()) step();
    return r.ok();
}

void LevelFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) m_engine->step(frameTime);
}

// Rounds up to whole frames: 0.5 s at 0.2 s a frame is 2.5, so 3. The small subtraction keeps a
// rounding excess such as 60.0000000001 from costing a 61st frame.
void LevelFixture::stepSeconds(double seconds) { step(static_cast<int>(std::ceil(seconds / frameTime - 1e-6))); }

bool LevelFixture::stepUntil(const std::function<bool()>& done, int maxFrames) {
    // Checks before each step, so a condition that already holds uses no frame; the check after
    // the loop covers the last step.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

GameObject& LevelFixture::object(const std::string& name) {
    GameObject* found = m_engine->activeScene().find(name, true);
    if (!found) {
        ADD_FAILURE() << "no object named '" << name << "' in scene '" << m_engine->activeScene().name() << "'";
        // A reference has to be returned, so there is nothing to give back for a missing object;
        // the throw ends the test after the failure is recorded.
        throw std::runtime_error("missing object " + name);
    }
    return *found;
}

bool LevelFixture::exists(const std::string& name) { return m_engine->activeScene().find(name, true) != nullptr; }

FirstPersonController& LevelFixture::player() {
    FirstPersonController* p = object("Player").getComponent<FirstPersonController>();
    if (!p) throw std::runtime_error("the player has no FirstPersonController");
    return *p;
}

// Places him there at once instead of moving him with the stick, then runs four frames so the
// level can respond to the new position.
void LevelFixture::walkTo(float x) {
    player().transform().setPosition(Vec3(x, 0.95f, 0.0f));
    step(4);
}

// Only the volume's x is used, so the volume has to reach z 0 at the player's height.
void LevelFixture::enter(const std::string& volume) { walkTo(object(volume).transform().position().x); }

} // namespace sneak::testing

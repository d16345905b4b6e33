// A level whose tuning lies outside a registered limit is refused by the validator (and by the
// scene load it shares), with a sentence that names the file, the object and the field.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/setup/StandardServices.h"
#include "game/register.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace sneak;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

/// A data folder whose only scene "1" is the game's own level 1 with one override added to a
/// template instance of it; every other folder of the game's data is linked in. Goes with the object.
class MutatedLevel {
public:
    MutatedLevel(const std::string& instanceId, const json& override) {
        m_dir = fs::path(::testing::TempDir()) / ("sneak-limits-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "scenes");
        for (const auto& entry : fs::directory_iterator(SNEAK_DATA_DIR))
            if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), m_dir / entry.path().filename());
        std::ifstream in(fs::path(SNEAK_DATA_DIR) / "scenes" / "1.json");
        json level = json::parse(in);
        for (json& object : level["objects"])
            if (object.value("id", "") == instanceId) object["overrides"].push_back(override);
        std::ofstream(m_dir / "scenes" / "1.json") << level.dump(1);
        std::ofstream(m_dir / "scenes" / "list.json") << R"({"scenes": ["1"]})";
    }
    ~MutatedLevel() {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    MutatedLevel(const MutatedLevel&) = delete;
    MutatedLevel& operator=(const MutatedLevel&) = delete;

    LoadResult validate() {
        LogCapture log;
        Engine engine(EngineConfig{m_dir.string()});
        installStandardServices(engine, ServiceOptions{});
        registerGameTypes(engine.registry());
        return engine.validateSceneFile("1");
    }

private:
    fs::path m_dir;
};

} // namespace

TEST(SettingLimitsTest, TuningOutsideItsLimitFailsValidationNamingFileObjectAndField) {
    struct Row {
        const char* instance;
        const char* override;
        const char* sentence;
    } rows[] = {
        // A jump that pulls the player down.
        {"rig", R"({"object": "player", "component": "FirstPersonController", "settings": {"m_JumpSpeed": -50}})",
         "object 'LevelRig/Player' (id 'player'), component 'FirstPersonController', field 'm_JumpSpeed': "
         "must be 0 or more (got -50)"},
        // A step factor is a share of the step cycle.
        {"rig", R"({"object": "player", "component": "FirstPersonController", "settings": {"m_RunstepLenghten": 7}})",
         "object 'LevelRig/Player' (id 'player'), component 'FirstPersonController', field 'm_RunstepLenghten': "
         "must be 0 or more and at most 1 (got 7)"},
        // The look's easing rate inside its own block.
        {"rig",
         R"({"object": "player", "component": "FirstPersonController", "settings": {"m_MouseLook": {"smoothTime": -5}}})",
         "object 'LevelRig/Player' (id 'player'), component 'FirstPersonController', field 'm_MouseLook.smoothTime': "
         "must be 0 or more (got -5)"},
        // Each pitch bound is fine alone; together they leave no pitch.
        {"rig",
         R"({"object": "player", "component": "FirstPersonController",
             "settings": {"m_MouseLook": {"MinimumX": 90, "MaximumX": -90}}})",
         "object 'LevelRig/Player' (id 'player'), component 'FirstPersonController', field 'm_MouseLook.MinimumX': "
         "must not exceed MaximumX -90 (got 90)"},
        // The neighbour's tuning is registered like the player's.
        {"neighbour", R"({"component": "NeighborAI", "settings": {"SightAngle": 200}})",
         "object 'Neighbour' (id 'neighbour'), component 'NeighborAI', field 'SightAngle': "
         "must be 0 or more and at most 180 (got 200)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.override);
        MutatedLevel level(row.instance, json::parse(row.override));
        LoadResult r = level.validate();
        EXPECT_EQ(r.errors.size(), 1u) << r.message();
        if (r.errors.size() != 1) continue;
        const std::string& error = r.errors[0];
        const std::string expected = row.sentence;
        EXPECT_NE(error.find("scenes/1.json: "), std::string::npos) << error;
        EXPECT_EQ(error.size() >= expected.size() ? error.substr(error.size() - expected.size()) : error, expected);
    }
    // The level as the game has it passes.
    MutatedLevel unchanged("none", json::object());
    EXPECT_TRUE(unchanged.validate().ok());
}

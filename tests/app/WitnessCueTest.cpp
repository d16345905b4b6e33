// The fair player reads the edge warning as it is drawn: the glow's side and strength place him
// roughly, beside what it perceived of him.

#include "app/autopilot/Witness.h"
#include "engine/core/Camera.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/neighbour/ApproachCue.h"
#include "game/neighbour/NeighborAI.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using namespace sneak;
using nlohmann::json;
using sneak::autopilot::Witness;
using sneak::testing::SceneFixture;

namespace {

/// The neighbour's room with the edge warning on its HUD; the player stands at (3, 0.45, 7)
/// looking along +z, the neighbour stands still. The player's minimap reaches 3 m each way.
struct CueRoom {
    CueRoom() {
        std::ifstream in(std::string(SNEAK_GAME_FIXTURES) + "/neighbour_room.json");
        std::ostringstream text;
        text << in.rdbuf();
        json s = json::parse(text.str());
        for (json& o : s["objects"]) {
            const std::string id = o.value("id", std::string());
            if (id == "neighbour") o["overrides"][0]["settings"]["Waypoints"] = json::array();
            if (id == "player") o["transform"]["position"] = {3.0f, 0.45f, 7.0f};
            if (id == "hud") {
                o["children"].push_back({{"template", "EdgeWarning"}, {"id", "edge"}, {"name", "EdgeWarning"}});
            }
        }
        ServiceOptions options;
        options.navCacheDirectory = std::string();
        fx = std::make_unique<SceneFixture>([](Engine& e) { registerGameTypes(e.registry()); }, options);
        if (!fx->loadJson(s.dump(), "1")) return;
        fx->step();
        player = fx->find("Player");
        him = fx->find("Neighbour");
        witness.attach(*fx->engine().service<PhysicsWorld>(), *player, nullptr, fx->engine().mainCamera(), *him,
                       him->transform().position(), nullptr, 3);
        witness.readCue(fx->find("EdgeWarning")->getComponent<ApproachCue>());
    }
    /// Moves him from `from` by `velocity` for `seconds`, facing away from the player (-z).
    void walk(Vec3 from, Vec3 velocity, double seconds) {
        for (int f = 0; f <= static_cast<int>(seconds * 60.0); ++f) {
            him->getComponent<NavMeshAgent>()->warp(from + velocity * (static_cast<float>(f) / 60.0f));
            him->transform().setRotation(fromEuler(Vec3(0.0f, 180.0f, 0.0f)));
            fx->engine().service<PhysicsWorld>()->syncTransforms();
            fx->step();
            witness.perceive(fx->engine().time().timeSinceLevelLoad);
        }
    }
    std::unique_ptr<SceneFixture> fx;
    GameObject* player = nullptr;
    GameObject* him = nullptr;
    Witness witness{Witness::Settings{0.3, 0.06, 3.0f, 1.5f}};
};

TEST(WitnessCueTest, TheEdgeGlowAsDrawnPlacesHimRoughlyAsAPlaceToKeepAwayFrom) {
    // Coming up behind the player, unseen and off the small map: the glow tells.
    CueRoom r;
    ASSERT_TRUE(r.him);
    r.walk({3, 0, -6}, {0, 0, 2}, 1.0);
    EXPECT_FALSE(r.witness.belief().cue) << "nothing shown yet: he is over 10 m away";
    r.walk({3, 0, -4}, {0, 0, 2}, 2.0);
    ASSERT_TRUE(r.fx->find("EdgeWarning")->getComponent<ApproachCue>()->shown());
    ASSERT_FALSE(r.him->getComponent<NeighborAI>()->alerted());
    const Vec3 truth = r.him->transform().position();
    ASSERT_TRUE(r.witness.belief().cue);
    EXPECT_LT(glm::length((r.witness.belief().cueFeet - truth) * Vec3(1, 0, 1)), 2.5f)
        << "read as drawn, the glow puts him near where he is";
    EXPECT_TRUE(r.witness.belief().fromStart) << "a cue is not a sight of him";
}

} // namespace
